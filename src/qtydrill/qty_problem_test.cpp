/*
 * Builds problems from the drill's real tables and compares their answer texts with worked
 * examples and with an integer recalculation. The fixture reads the tables anew for each test and
 * turns a wanted amount into the draw that yields it. Used amounts persist between calls within a
 * test, so a test either clears them or relies on the move to another amount.
 */
#include "qtydrill/qty_problem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "runtime/sjis.h"

namespace qtydrill {
namespace {

TEST(OneDecimalText, RoundsHalfUpToOneDecimal) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{0.25, "0.3"},   {0.3, "0.3"},      {16, "16.0"},     {8.96, "9.0"},
               {13.44, "13.4"}, {120.96, "121.0"}, {201.6, "201.6"}, {0.04, "0.0"}};
  for (const Case& c : cases) EXPECT_EQ(OneDecimalText(Sng(c.x)), c.text) << c.x;
}

class Making : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Records records(QtyRecords());
    // ReadQtyTables expects the cursor on the first atomic-mass line.
    records.Restore("AtomicMass");
    ReadQtyTables(records, t);
  }
  // The problem of pool entry n (given row from it) with the amount drawn as kou tenths.
  QtyProblem Make(int n, int kou, double u_column = 0.0) {
    QtyProblem p;
    // The draw lies in the middle of its tenth, away from the rounding edges: kou 3 gives 0.25,
    // and floor(2.5 + 1) is 3 again.
    BuildQtyProblem(t, n, Sng(u_column), Sng((kou - 1) / 10.0 + 0.05), ans, p);
    return p;
  }
  QtyTables t;
  UsedAmounts ans;
};

TEST_F(Making, LoadsThirteenReactionsAndAPoolOf39) {
  EXPECT_EQ(t.BMAX, 13);
  EXPECT_EQ(t.MMAX, 39);
  EXPECT_EQ(t.MSU(1), 1);
  EXPECT_EQ(t.PTAN(2), 2);
  EXPECT_EQ(t.MSU(39), 13);
  EXPECT_EQ(t.PTAN(39), 3);
  EXPECT_EQ(t.HNUM(11) + t.SNUM(11), 2) << "3 O2 -> 2 O3";
  EXPECT_EQ(t.HNUM(12) + t.SNUM(12), 4);
  EXPECT_EQ(rt::Utf8(t.MONO(14)), "Ｃ4Ｈ10");
  EXPECT_EQ(t.BUN(13), Sng(36.5));
  EXPECT_EQ(rt::Utf8(t.GEN(1)), "Ｈ＝１    Ｃ＝１２");
}

// Accepted texts of the worked examples: reaction, amount, column, then moles, litres, grams.
TEST_F(Making, AcceptedTextsOfTheWorkedExamples) {
  // For reaction 12, amount 9, column 4 the coefficient is 6: 0.9 x 6 = 5.4 moles, x 22.4 = 120.96
  // litres, shown as 121.0, and 5.4 x 18 = 97.2 grams.
  struct Case {
    int reaction, kou, column;
    const char *mol, *litres, *grams;
  } cases[] = {
      {1, 3, 1, "0.6", "13.4", "1.2"},     {1, 3, 2, "0.3", "6.7", "9.6"},
      {1, 3, 3, "0.6", "13.4", "10.8"},    {1, 5, 2, "0.5", "11.2", "16.0"},
      {1, 4, 2, "0.4", "9.0", "12.8"},     {12, 9, 4, "5.4", "121.0", "97.2"},
      {12, 9, 2, "4.5", "100.8", "144.0"}, {8, 3, 3, "0.6", "13.4", "21.9"},
      {7, 9, 2, "6.3", "141.1", "201.6"},  {7, 9, 3, "3.6", "80.6", "158.4"},
  };
  for (const Case& c : cases) {
    // Without this the second case, again reaction 1 with amount 3, would be moved to amount 1.
    ans = {};
    const QtyProblem p = Make(3 * (c.reaction - 1) + 1, c.kou);
    const std::string where = "reaction " + std::to_string(c.reaction) + " amount " +
                              std::to_string(c.kou) + " column " + std::to_string(c.column);
    EXPECT_EQ(p.KAI(c.column, 1, 1), c.mol) << where;
    EXPECT_EQ(p.KAI(c.column, 2, 1), c.litres) << where;
    // Grams are read from the second variant, so both variants get checked.
    EXPECT_EQ(p.KAI(c.column, 3, 2), c.grams) << where;
  }
}

// Every cell of every reaction at every amount: single-precision steps give the exact
// decimal product rounded half up, in at most five characters.
TEST_F(Making, EveryAcceptedTextIsTheExactProductRounded) {
  for (int r = 1; r <= t.BMAX; ++r) {
    for (int kou = 1; kou <= 9; ++kou) {
      ans = {};
      const QtyProblem p = Make(3 * (r - 1) + 1, kou);
      for (int j = 1; j <= p.MKAZ; ++j) {
        const long c = p.KEIS(j);
        const double bun = j <= p.HKAZ ? t.BUN(t.HSI(r, j)).d() : t.BUN(t.SSI(r, j - p.HKAZ)).d();
        // Exact values in hundredths.
        const long hundredths[] = {kou * c * 10, kou * c * 224, std::lround(kou * c * bun * 10)};
        for (int k = 1; k <= 3; ++k) {
          // Adding 5 before the whole-number division rounds half up: 12096 hundredths become 1210
          // tenths, "121.0".
          const long tenths = (hundredths[k - 1] + 5) / 10;
          char want[48];
          std::snprintf(want, sizeof want, "%ld.%ld", tenths / 10, tenths % 10);
          EXPECT_EQ(p.KAI(j, k, 1), want) << "reaction " << r << " amount " << kou;
          // Five characters is also the drill's entry limit, so a longer answer could not be
          // typed.
          EXPECT_LE(p.KAI(j, k, 1).size(), 5u);
        }
      }
    }
  }
}

TEST_F(Making, OneGivenCellAndFullWidthCoefficients) {
  // Entry 17 is 3 x 5 + 2, and the draw gives floor(0.99 x 4 + 1) = 4.
  const QtyProblem p = Make(3 * 5 + 2, 1, 0.99);  // reaction 6, litres given, last column
  EXPECT_EQ(p.MKAZ, 4);
  EXPECT_EQ(p.MODE1, 4);
  EXPECT_EQ(p.MODE2, 2);
  int given = 0;
  // All ten columns are summed, so a mark outside the four in use would show up too.
  for (int j = 1; j <= 10; ++j)
    for (int k = 1; k <= 3; ++k) given += p.IMOD(j, k);
  EXPECT_EQ(given, 1);
  EXPECT_EQ(rt::Utf8(p.KEI(1)), "１") << "a coefficient of 1 is written too";
  EXPECT_EQ(rt::Utf8(p.KEI(2)), "５");
}

TEST_F(Making, AReactionNeverRepeatsAnAmount) {
  // Entries 1 to 3 all belong to reaction 1, so the later two calls find 9 taken.
  EXPECT_EQ(Make(1, 9).KOU, 9);
  EXPECT_EQ(Make(2, 9).KOU, 1) << "the smallest free amount";
  EXPECT_EQ(Make(3, 9).KOU, 2);
}

}  // namespace
}  // namespace qtydrill
