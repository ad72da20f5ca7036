/*
 * Checks Balance on small reactions, including one that no coefficients can balance, which must
 * give an empty list.
 */
#include <gtest/gtest.h>

#include "drill_views.h"

namespace fuzz {
namespace {

TEST(BalanceTest, FindsTheLowestCoefficients) {
  const Atoms h2{{"H", 2}}, o2{{"O", 2}}, h2o{{"H", 2}, {"O", 1}}, na{{"Na", 1}},
      naoh{{"Na", 1}, {"O", 1}, {"H", 1}}, ch4{{"C", 1}, {"H", 4}}, co2{{"C", 1}, {"O", 2}};
  struct Case {
    const char* equation;
    std::vector<Atoms> left, right;
    std::vector<int> expected;
  };
  // Expected coefficients run through the left side, then the right: {2, 2, 2, 1} stands for 2 Na
  // + 2 H2O -> 2 NaOH + H2.
  const Case cases[] = {
      {"H2 + O2 -> H2O", {h2, o2}, {h2o}, {2, 1, 2}},
      {"Na + H2O -> NaOH + H2", {na, h2o}, {naoh, h2}, {2, 2, 2, 1}},
      {"CH4 + O2 -> CO2 + H2O", {ch4, o2}, {co2, h2o}, {1, 2, 1, 2}},
      {"H2 -> O2 (no balance)", {h2}, {o2}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Balance(c.left, c.right), c.expected) << c.equation;
}

}  // namespace
}  // namespace fuzz
