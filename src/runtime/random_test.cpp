#include "runtime/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace rt {
namespace {

std::vector<float> Draw(Random& r, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(r.Next().f());
  return out;
}

TEST(RandomTest, ASeedReseedsCompletely) {
  Random a, b;
  a.Seed(17);
  const std::vector<float> first = Draw(a, 20);
  Draw(b, 7);  // whatever was drawn before the seed must not matter
  b.Seed(17);
  EXPECT_EQ(Draw(b, 20), first);
  a.Seed(17);
  EXPECT_EQ(Draw(a, 20), first);
  Random fresh, zero;
  zero.Seed(0);
  EXPECT_EQ(Draw(fresh, 3), Draw(zero, 3)) << "a new generator starts as if seeded with 0";
}

// The sequence is part of the program: a run seeded at the same second must pick the same
// problems on every machine and after every rebuild.
TEST(RandomTest, SequenceIsFixed) {
  struct Case {
    int16_t seed;
    std::array<int, 3> units;  // the values times 2^24
  } cases[] = {{0, {5963759, 13532390, 3373947}},
               {59, {15740016, 7400296, 7596360}},
               {-1, {326822, 7829734, 4587602}}};
  Random r;
  for (const Case& c : cases) {
    r.Seed(c.seed);
    for (int units : c.units) EXPECT_EQ(r.Next().f(), units * 0x1p-24f) << "seed " << c.seed;
  }
}

TEST(RandomTest, ValuesAreExactFloatsInTheUnitInterval) {
  Random r;
  for (int seed = -32768; seed <= 32767; seed += 7) {
    r.Seed(static_cast<int16_t>(seed));
    for (float u : Draw(r, 4)) {
      ASSERT_GE(u, 0.0f);
      ASSERT_LT(u, 1.0f);
      const float k = u * 0x1p24f;
      ASSERT_EQ(k, std::floor(k)) << "not a multiple of 2^-24";
    }
  }
}

// The pick draws the first value after a clock seed of 0..59 (or 0..141): those first values
// must differ from seed to seed and spread over the interval.
TEST(RandomTest, FirstValuesAfterNeighbouringSeedsSpreadEvenly) {
  Random r;
  std::set<float> firsts;
  std::array<int, 10> tenths{};
  for (int seed = 0; seed < 10000; ++seed) {
    r.Seed(static_cast<int16_t>(seed));
    const float u = r.Next().f();
    if (seed < 142) firsts.insert(u);
    ++tenths[static_cast<size_t>(u * 10)];
  }
  EXPECT_EQ(firsts.size(), 142u);
  for (int count : tenths) {
    EXPECT_GT(count, 900);
    EXPECT_LT(count, 1100);
  }
}

TEST(RandomTest, LaterValuesSpreadEvenly) {
  Random r;
  r.Seed(3);
  std::array<int, 10> tenths{};
  for (float u : Draw(r, 10000)) ++tenths[static_cast<size_t>(u * 10)];
  for (int count : tenths) {
    EXPECT_GT(count, 900);
    EXPECT_LT(count, 1100);
  }
}

}  // namespace
}  // namespace rt
