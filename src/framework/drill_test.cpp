#include "framework/drill.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The draw with qtydrill's n = 41 over 39 entries: entry 1 takes the draws 0 and 1, entry 39
// every draw from 39 up.
TEST(PickDraw, RoundsAndClampsIntoThePool) {
  struct Case {
    double u;
    int n, mmax, entry;
  } cases[] = {
      {0.0, 41, 39, 1},
      {0.5 / 41 - 1e-6, 41, 39, 1},
      {1.5 / 41 - 1e-6, 41, 39, 1},
      {1.5 / 41 + 1e-6, 41, 39, 2},
      {38.5 / 41 + 1e-6, 41, 39, 39},
      {0.999999, 41, 39, 39},
      {80.5 / 90 + 1e-6, 90, 80, 80},
      {0.999999, 225, 225, 225},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PickDraw(Sng(c.u), c.n, c.mmax), c.entry) << "u=" << c.u << " n=" << c.n;
}

TEST(SearchDown, TakesTheFirstTakeableEntryBelowWithWrap) {
  const auto free_only = [](std::initializer_list<int> free) {
    return [free](int e) { return std::find(free.begin(), free.end(), e) != free.end(); };
  };
  EXPECT_EQ(SearchDown(5, 10, free_only({2, 5})), 5);
  EXPECT_EQ(SearchDown(4, 10, free_only({2, 5})), 2) << "goes down";
  EXPECT_EQ(SearchDown(1, 10, free_only({7})), 7) << "wraps from 1 to the last entry";
  EXPECT_EQ(SearchDown(3, 10, free_only({})), 0) << "a pool with nothing takeable";
}

}  // namespace
}  // namespace fw
