// The start of a drill program in its window: font, window, machine, the break request from
// the launching terminal, and the exit code.
#pragma once

#include <functional>

#include "platform/machine.h"

namespace pc98::sdl {

// Runs `program` on a machine shown in a window titled `name`. Returns the exit code: 0 for
// every ending of the program, 1 when the font is missing or no display can be opened (one
// line on standard error says which). DRILL_CLOCK=HH:MM:SS fixes the clock for a test.
int RunInWindow(const char* name, const std::function<void(Machine&)>& program);

}  // namespace pc98::sdl
