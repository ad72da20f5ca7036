// The drills' random generator: a 16-bit seed re-seeds it completely (the same seed always
// gives the same following values, on every machine); values lie in [0, 1) and are exact
// single-precision values.
#pragma once

#include <cstdint>

#include "runtime/real.h"

namespace rt {

class Random {
 public:
  Random() { Seed(0); }
  void Seed(int16_t seed);
  Sng Next();

 private:
  uint32_t state_ = 0;
};

}  // namespace rt
