#include "runtime/random.h"

namespace rt {

namespace {

// A bijective 32-bit mixer (the finaliser of MurmurHash3): neighbouring seeds and
// neighbouring states give unrelated values.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

}  // namespace

// The whole state comes from the seed, so nothing of the values drawn before survives.
void Random::Seed(int16_t seed) { state_ = Mix(static_cast<uint16_t>(seed) ^ 0x9E3779B9u); }

Sng Random::Next() {
  // A full-period linear congruential step, its output mixed; the top 24 bits make a value
  // k / 2^24 that a float holds exactly.
  state_ = state_ * 1664525u + 1013904223u;
  const uint32_t bits = Mix(state_) >> 8;
  return Sng::FromFloat(static_cast<float>(bits) * 0x1p-24f);
}

}  // namespace rt
