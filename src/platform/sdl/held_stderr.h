// What the process writes on standard error for a while, held back instead of shown. The
// libraries that connect to an X server print a server's reason for refusing the connection
// straight to the terminal; the drill says what that means in its own line instead.
#pragma once

#include <string>

namespace pc98::sdl {

class HeldStderr {
 public:
  // From now on standard error goes to a file of its own (or, when none can be made, stays
  // where it was and nothing is held).
  HeldStderr();
  // Puts standard error back; what was held is dropped unless Release took it.
  ~HeldStderr();
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

  // Puts standard error back and returns what was written meanwhile.
  std::string Release();

 private:
  int saved_ = -1;  // standard error as it was
  int held_ = -1;   // the file that takes it meanwhile
};

}  // namespace pc98::sdl
