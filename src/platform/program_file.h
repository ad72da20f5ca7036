// Finding the program file to hand over to, in the current directory only.
#pragma once

#include <string>
#include <string_view>

namespace pc98 {

// The path ("./NAME") of the file of the current directory whose name equals `name` ignoring
// case, whatever its permissions; empty when there is none (folders and links that lead
// nowhere are not files).
std::string FindProgramFile(std::string_view name);

}  // namespace pc98
