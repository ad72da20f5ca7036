// Finding the program file to hand over to, in the current directory only.
#pragma once

#include <string>
#include <string_view>

namespace pc98 {

// The path ("./NAME") of a regular, readable file of the current directory whose name equals
// `name` ignoring case; empty when there is none.
std::string FindProgramFile(std::string_view name);

}  // namespace pc98
