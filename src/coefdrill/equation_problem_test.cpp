/*
 * Exercises the equation problem on real entries of the drill's table: layout, element lists,
 * grading, atom totals and cursor steps. The fixture reads the tables, and Make copies one
 * numbered equation out of them and runs layout and formula analysis on it, so a test starts with
 * empty cells. Answer then fills in the stored coefficients, or a multiple of them, before grading
 * or counting. Cells are numbered through both sides, left side first, starting at 1.
 */
#include "coefdrill/equation_problem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/sjis.h"

namespace coefdrill {
namespace {

class EquationProblemTest : public ::testing::Test {
 protected:
  EquationProblemTest() {
    rt::Records records(CoefRecords());
    ReadCoefTables(records, tables_);
  }
  // The order matters: Clear goes first so that it can't wipe the copied equation, and layout and
  // analysis come last because they work on what was copied.
  EquationProblem Make(int n) {
    EquationProblem p;
    p.Clear();
    p.CopyEquation(tables_, static_cast<int16_t>(n));
    p.EquationLayout();
    p.AnalyseFormulas();
    return p;
  }
  // Fills the cells with the stored coefficients times `factor`.
  static void Answer(EquationProblem& p, int factor = 1) {
    // Cells up to HNO take the left coefficients, the rest take the right ones counted from 1
    // again. Equation 1 has HNO 2, so cell 3 gets SK(1).
    for (int c = 1; c <= p.CellCount(); ++c)
      p.Cell(c) = static_cast<int16_t>(factor * (c <= p.HNO ? p.HK(c) : p.SK(c - p.HNO)));
  }
  CoefTables tables_;
};

// The expected figures depend on each other. JS is HJS + SJS, and on one line the left side is
// centred in 80 columns with the right side HJS columns after it: equation 1 gives 29 + 25 = 54,
// (80 - 54) / 2 = 13 and 13 + 29 = 42.
TEST_F(EquationProblemTest, LaysOutTheWorkedExamples) {
  struct Case {
    int n;
    std::vector<int> widths;  // left then right
    int HJS, SJS, JS, PTAN, YH, YS, HSTA, SSTA;
    std::vector<int> HITI, SITI;
  };
  const std::vector<Case> cases = {
      {1, {4, 5, 8, 3}, 29, 25, 54, 1, 8, 8, 13, 42, {13, 26}, {42, 59}},
      {7, {9, 6, 3}, 20, 23, 43, 1, 8, 8, 18, 38, {18}, {38, 53}},
      {16, {4, 7, 14, 5, 5}, 31, 47, 78, 2, 7, 10, 10, 29, {10, 23}, {29, 52, 66}},
      {43, {8, 5, 5, 5, 11, 9}, 61, 34, 95, 2, 7, 10, 10, 40, {10, 27, 41, 55}, {40, 60}},
  };
  for (const Case& c : cases) {
    const EquationProblem p = Make(c.n);
    std::vector<int> widths, HITI, SITI;
    for (int i = 1; i <= p.HNO; ++i) widths.push_back(p.HJISU(i)), HITI.push_back(p.HITI(i));
    for (int i = 1; i <= p.SNO; ++i) widths.push_back(p.SJISU(i)), SITI.push_back(p.SITI(i));
    EXPECT_EQ(widths, c.widths) << c.n;
    EXPECT_EQ(std::vector<int>({p.HJS, p.SJS, p.JS, p.PTAN, p.YH, p.YS, p.HSTA, p.SSTA}),
              std::vector<int>({c.HJS, c.SJS, c.JS, c.PTAN, c.YH, c.YS, c.HSTA, c.SSTA}))
        << c.n;
    // Within a side, each start column is the one before plus that formula's width plus 9, as in
    // 13 + 4 + 9 = 26 for equation 1.
    EXPECT_EQ(HITI, c.HITI) << c.n;
    EXPECT_EQ(SITI, c.SITI) << c.n;
  }
}

TEST_F(EquationProblemTest, TakesTwoLinesForExactlyTheWideEquations) {
  const std::set<int> two_lines = {4, 8, 12, 14, 15, 16, 17, 24, 29, 42, 43, 47, 48, 49, 50};
  std::set<int> found;
  for (int n = 1; n <= 65; ++n) {
    const EquationProblem p = Make(n);
    if (p.PTAN == 2) found.insert(n);
    // The limit is sharp: a total of 70 still stays on one line.
    EXPECT_EQ(p.PTAN == 2, p.JS > 70) << n;
    // Two lines: the right side starts at 40 or ends in column 75.
    if (p.PTAN == 2) {
      // A wide right side is pushed left until it fits: SJS 34 starts at 40, but SJS 47 starts at
      // 75 - 47 + 1 = 29. At 36 both rules would give 40, so there is no jump.
      EXPECT_EQ(p.SSTA, p.SJS < 36 ? 40 : 75 - p.SJS + 1) << n;
    }
  }
  EXPECT_EQ(found, two_lines);
  EXPECT_EQ(Make(13).JS, 36);
  EXPECT_EQ(Make(13).HSTA, 22);
  EXPECT_EQ(Make(19).HSTA, 22);
  EXPECT_EQ(Make(49).SSTA, 32);
}

TEST_F(EquationProblemTest, ListsTheLeftSidesElementsInOrderOfFirstOccurrence) {
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {1, {"Ｎａ", "Ｈ", "Ｏ"}},
      {12, {"Ｎ", "Ｈ", "Ｃｌ", "Ｃａ", "Ｏ"}},
      {29, {"Ｈ", "Ｓ", "Ｃ", "Ｏ", "Ｐｂ"}},
      {43, {"Ｎａ", "Ｃｌ", "Ｈ", "Ｏ", "Ｃ", "Ｎ"}},
      {13, {"Ｎ", "Ｈ"}},
  };
  for (const auto& [n, atoms] : cases) {
    const EquationProblem p = Make(n);
    std::vector<std::string> got;
    for (int i = 1; i <= p.IG; ++i) got.push_back(rt::Utf8(p.ATOM(i)));
    // Comparing whole lists also fails on a repeated or surplus element, not just on a wrong
    // order.
    EXPECT_EQ(got, atoms) << n;
  }
}

TEST_F(EquationProblemTest, GradesMissingBeforeWrongAndOnlyTheLowestAsRight) {
  EquationProblem p = Make(1);  // 2 Ｎａ + 2 Ｈ2Ｏ → 2 ＮａＯＨ + 1 Ｈ2
  EXPECT_EQ(p.Judge(), EquationProblem::Judgement::kMissing);
  Answer(p);
  EXPECT_EQ(p.Judge(), EquationProblem::Judgement::kRight);
  // One wrong cell and one empty cell together show which verdict takes precedence.
  p.Cell(1) = 3;  // wrong
  p.Cell(4) = 0;  // and empty
  EXPECT_EQ(p.Judge(), EquationProblem::Judgement::kMissing);
  // The cells become 4, 4, 4, 2. Hydrogen is then 4 × 2 = 8 on the left and 4 + 2 × 2 = 8 on the
  // right, so the totals agree although the verdict is wrong.
  Answer(p, 2);  // balanced, but not the lowest
  EXPECT_EQ(p.Judge(), EquationProblem::Judgement::kWrong);
  ASSERT_EQ(p.CountAtoms(), EquationProblem::Count::kShown);
  EXPECT_EQ(p.ATH(2), p.ATS(2));
  Answer(p);
  p.Cell(4) = 2;  // a stored 1 must be typed as 1
  EXPECT_EQ(p.Judge(), EquationProblem::Judgement::kWrong);
}

TEST_F(EquationProblemTest, CountsTotalsOnlyWhenEveryCellIsFilled) {
  EquationProblem p = Make(63);  // 2 Ａｌ + 3 Ｈ2ＳＯ4 → 1 Ａｌ2（ＳＯ4）3 + 3 Ｈ2
  EXPECT_EQ(p.CountAtoms(), EquationProblem::Count::kMissing);
  p.MissingNotice();
  Answer(p);
  // Three Ｈ2ＳＯ4 bring 6 Ｈ, 3 Ｓ and 12 Ｏ, and the tripled ＳＯ4 group on the right must come to the
  // same 3 and 12.
  EXPECT_EQ(p.CountAtoms(), EquationProblem::Count::kShown);
  EXPECT_EQ(p.MODE, 1);
  EXPECT_EQ(p.IMISS, 1);
  // ATOM: Ａｌ, Ｈ, Ｓ, Ｏ.
  EXPECT_EQ(std::vector<int>({p.ATH(1), p.ATH(2), p.ATH(3), p.ATH(4)}),
            std::vector<int>({2, 6, 3, 12}));
  EXPECT_EQ(std::vector<int>({p.ATS(1), p.ATS(2), p.ATS(3), p.ATS(4)}),
            std::vector<int>({2, 6, 3, 12}));
  // After a complete count an empty cell is counted quietly, and the totals go to zero.
  p.Cell(2) = 0;
  EXPECT_EQ(p.CountAtoms(), EquationProblem::Count::kQuiet);
  EXPECT_EQ(p.ATH(4), 0);
  EXPECT_EQ(p.MODE, 1);
}

TEST_F(EquationProblemTest, MovesTheCursorWithWrapAndAcrossTheTwoLines) {
  EquationProblem one = Make(1);  // one line, four cells
  one.CursorTo(1);
  one.CursorUp();
  EXPECT_EQ(one.X, 4);
  one.CursorDown();
  EXPECT_EQ(one.X, 1);
  one.CursorDown();
  EXPECT_EQ(one.X, 2);
  EXPECT_EQ(one.IX, 26);
  EXPECT_EQ(one.IY, 8);

  EquationProblem two = Make(4);  // left cells 1-3 on row 7, right cells 4-5 on row 10
  struct Move {
    int from;
    void (EquationProblem::*move)();
    int to;
  };
  // With just two rows, up and down from a cell lead to the same target in the other row. Next and
  // previous follow the cell numbers through both rows and wrap between 5 and 1.
  const std::vector<Move> moves = {
      {2, &EquationProblem::CursorDown, 4}, {2, &EquationProblem::CursorUp, 4},
      {5, &EquationProblem::CursorDown, 3}, {5, &EquationProblem::CursorUp, 3},
      {3, &EquationProblem::CursorNext, 4}, {5, &EquationProblem::CursorNext, 1},
      {1, &EquationProblem::CursorPrev, 5},
  };
  for (const Move& m : moves) {
    // Setting the start cell on every pass keeps the moves independent of each other.
    two.CursorTo(m.from);
    (two.*m.move)();
    EXPECT_EQ(two.X, m.to) << "from " << m.from;
    EXPECT_EQ(two.IX, two.CellColumn(m.to));
    EXPECT_EQ(two.IY, m.to <= 3 ? 7 : 10);
  }
}

// Short counts are padded on the left with full-width spaces, while longer ones lose their leading
// digits.
TEST(CountText, RightAlignsInThreeFullWidthCharacters) {
  EXPECT_EQ(rt::Utf8(CountText(12)), "　１２");
  EXPECT_EQ(rt::Utf8(CountText(4)), "　　４");
  EXPECT_EQ(rt::Utf8(CountText(1234)), "２３４");
  EXPECT_EQ(rt::Utf8(CoefficientText(7)), "７");
}

}  // namespace
}  // namespace coefdrill
