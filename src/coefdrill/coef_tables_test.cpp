/*
 * Checks the built-in equation table by loading it as the drill does and running it through
 * EquationProblem. Spot values and substance counts guard the reading of the records, while the
 * balance test uses the drill's own parser and atom count on the loaded equations. The last test
 * reads the title records straight from the sequence, without the tables.
 */
#include "coefdrill/coef_tables.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "coefdrill/equation_problem.h"
#include "runtime/sjis.h"

namespace coefdrill {
namespace {

// Gives every caller fresh tables, so HNUM and SNUM start at zero as ReadCoefTables expects. The
// title records are left unread here.
CoefTables Loaded() {
  rt::Records records(CoefRecords());
  CoefTables t;
  ReadCoefTables(records, t);
  return t;
}

TEST(CoefTables, LoadsSixtyFiveEquationsToTheEndItem) {
  const CoefTables t = Loaded();
  EXPECT_EQ(t.MMAX, 65);
  EXPECT_EQ(t.HNUM(43), 4);
  EXPECT_EQ(t.SNUM(13), 1);
  EXPECT_EQ(t.HKS(17, 2), 8);
  EXPECT_EQ(rt::Utf8(t.SSI(29, 2)), "ＣＨ3ＣＯＯＨ");
  EXPECT_EQ(rt::Utf8(t.TITL(14)), "銅に熱濃硫酸を作用させる");
  EXPECT_EQ(rt::Utf8(t.TITL(65)), "水酸化カルシウム溶液を塩酸で中和する");
  EXPECT_EQ(rt::Utf8(t.HSI(1, 1)), "Ｎａ");
  EXPECT_EQ(t.SKS(1, 2), 1);
  // The place after the last equation must stay empty: the end item is not stored as an equation.
  EXPECT_EQ(t.HNUM(66), 0);
}

TEST(CoefTables, SidesHoldTheirNumbersOfSubstances) {
  const CoefTables t = Loaded();
  const std::set<int> one_left = {7, 20, 22, 23, 62};
  const std::set<int> three_left = {4, 41};
  const std::set<int> one_right = {13, 18, 19, 28, 32, 33, 34, 36, 39, 40, 41, 53, 59, 60, 61};
  const std::set<int> three_right = {8, 12, 14, 15, 16, 17, 23, 24, 42, 49};
  for (int n = 1; n <= 65; ++n) {
    // Two substances is the default for a side. Equation 41 is in three_left and one_right, so it
    // must have 3 and 1.
    const int left = one_left.count(n) ? 1 : three_left.count(n) ? 3 : n == 43 ? 4 : 2;
    const int right = one_right.count(n) ? 1 : three_right.count(n) ? 3 : 2;
    EXPECT_EQ(t.HNUM(n), left) << "equation " << n;
    EXPECT_EQ(t.SNUM(n), right) << "equation " << n;
  }
}

// What the drill relies on: every equation balances with its stored coefficients, which have
// no common divisor, and the right side brings no element of its own.
TEST(CoefTables, EveryEquationBalancesWithItsLowestCoefficients) {
  const CoefTables t = Loaded();
  for (int n = 1; n <= t.MMAX; ++n) {
    EquationProblem p;
    p.CopyEquation(t, static_cast<int16_t>(n));
    p.AnalyseFormulas();
    int divisor = 0;
    for (int c = 1; c <= p.CellCount(); ++c) {
      // CountAtoms multiplies by the student's cells, so the stored coefficients are entered there
      // as if typed.
      p.Cell(c) = c <= p.HNO ? p.HK(c) : p.SK(c - p.HNO);
      // Starting from 0, the first gcd is the first coefficient itself; 2, 4, 2 would end at 2 and
      // fail.
      divisor = std::gcd(divisor, int{p.Cell(c)});
    }
    EXPECT_EQ(divisor, 1) << "equation " << n;
    ASSERT_EQ(p.CountAtoms(), EquationProblem::Count::kShown);
    std::set<std::string> left;
    for (int i = 1; i <= p.IG; ++i) left.insert(p.ATOM(i));
    for (int i = 1; i <= p.IG; ++i) EXPECT_EQ(p.ATH(i), p.ATS(i)) << "equation " << n;
    // ATOM lists left-side elements only, so CountAtoms would pass over an element found only on
    // the right, and equal totals alone would not reveal it.
    for (int j = 1; j <= p.SNO; ++j) {
      for (int k = 1; k <= p.SGMAX(j); ++k) EXPECT_TRUE(left.count(p.SG(j, k))) << n;
    }
  }
}

TEST(CoefTables, TitleRecordsComeFirst) {
  rt::Records r(CoefRecords());
  EXPECT_EQ(r.ReadInt(), 0x323D);
  for (int i = 2; i <= 14; ++i) r.ReadInt();
  EXPECT_EQ(r.ReadInt(), 0x3F74);
  EXPECT_EQ(rt::Utf8(r.ReadText()), "化学反応式の右辺と左辺の係数を合わせて");
  EXPECT_EQ(rt::Utf8(r.ReadText()), "正しい化学反応式を作る練習をしてみよう。");
}

}  // namespace
}  // namespace coefdrill
