/*
 * Tests cursor moves, judging and the choice of entries without playing a whole drill. A subclass
 * opens the protected members and sets up small problems by hand, on a machine with a null
 * backend. Cells are written as (column, row).
 */
#include "qtydrill/qtydrill.h"

#include <gtest/gtest.h>

#include "support/null_backend.h"

namespace qtydrill {
namespace {

// qtydrill with its tables loaded, and a hand-made problem for the cursor tests.
class Qty : public QtyDrill {
 public:
  explicit Qty(pc98::Machine& m) : QtyDrill(m) {
    records_.Restore("AtomicMass");
    LoadTables();
  }
  // A 3-column problem with the given cell at (col,row).
  void Problem(int col, int row) {
    // Only the column count and the given cell are set; a test that judges adds its own answer
    // texts.
    problem_ = QtyProblem{};
    problem_.MKAZ = 3;
    problem_.IMOD(col, row) = 1;
  }
  // Puts the cursor on a cell, makes one move and returns where it ended.
  std::pair<int, int> From(int wx, int wy, void (Qty::*move)()) {
    WX = wx, WY = wy;
    (this->*move)();
    return {WX, WY};
  }
  using QtyDrill::AnotherProblemLeft;
  using QtyDrill::CursorDown;
  using QtyDrill::CursorNext;
  using QtyDrill::CursorPrev;
  using QtyDrill::CursorUp;
  using QtyDrill::FirstOpenField;
  using QtyDrill::JudgeField;
  using QtyDrill::KAITO;
  using QtyDrill::MNOMAE;
  using QtyDrill::problem_;
  using QtyDrill::SEIGO;
  using QtyDrill::tables_;
  using QtyDrill::Takeable;
  using QtyDrill::WX;
  using QtyDrill::WY;
};

class QtyDrillTest : public ::testing::Test {
 protected:
  testing_support::NullBackend backend;
  // Declared between backend and q because each is constructed from the one before.
  pc98::Machine m{backend};
  Qty q{m};
};

using Cell = std::pair<int, int>;

TEST_F(QtyDrillTest, CursorMovesPassOverTheGivenCellAndWrap) {
  q.Problem(2, 2);
  m.Window(0, 0, 400, 100);
  EXPECT_EQ(q.From(1, 2, &Qty::CursorNext), Cell(3, 2));
  EXPECT_EQ(q.From(2, 1, &Qty::CursorDown), Cell(2, 3));
  // Moving up from the top of the first column wraps to the bottom of the last.
  EXPECT_EQ(q.From(1, 1, &Qty::CursorUp), Cell(3, 3));
  EXPECT_EQ(q.From(1, 1, &Qty::CursorPrev), Cell(3, 3));
  EXPECT_EQ(q.From(3, 3, &Qty::CursorNext), Cell(1, 1));
  // Right cells are passed over too.
  q.SEIGO(3, 2) = 1;
  // (2,2) is given and (3,2) is now right, so the move runs on into the next row.
  EXPECT_EQ(q.From(1, 2, &Qty::CursorNext), Cell(1, 3));
}

TEST_F(QtyDrillTest, FirstCursorSkipsAGivenFirstCell) {
  q.Problem(1, 1);
  m.Window(0, 0, 400, 100);
  q.FirstOpenField();
  EXPECT_EQ(Cell(q.WX, q.WY), Cell(2, 1));
}

TEST_F(QtyDrillTest, JudgesAgainstEitherVariantAndAnEmptyEntryIsWrong) {
  q.Problem(1, 1);
  q.problem_.KAI(2, 1, 1) = "16.0";
  q.problem_.KAI(2, 1, 2) = "0.4";
  // Entries match by value rather than by spelling: "016" and "16." meet "16.0", and ".4" meets
  // the second variant.
  for (const char* entry : {"016", "16.", ".4"}) {
    q.KAITO(2, 1) = entry;
    EXPECT_TRUE(q.JudgeField(2, 1)) << entry;
  }
  q.KAITO(2, 1) = "";
  EXPECT_FALSE(q.JudgeField(2, 1));
}

TEST_F(QtyDrillTest, PickAndEndTestPassOverThePreviousReaction) {
  q.MNOMAE = 5;
  // Each reaction has three entries in a row, so 13 to 15 are reaction 5 and 16 starts reaction 6.
  for (int n : {13, 14, 15}) EXPECT_FALSE(q.Takeable(n)) << "entry " << n << " of reaction 5";
  EXPECT_TRUE(q.Takeable(16));
  // Only entries of the reaction just finished are left: the drill ends.
  for (int n = 1; n <= 39; ++n) q.tables_.SUMI(n) = n == 13 || n == 15 ? 0 : 1;
  EXPECT_FALSE(q.AnotherProblemLeft());
  // With reaction 4 as the previous one, the unused entries 13 and 15 can be taken again.
  q.MNOMAE = 4;
  EXPECT_TRUE(q.AnotherProblemLeft());
}

}  // namespace
}  // namespace qtydrill
