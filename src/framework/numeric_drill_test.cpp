/*
 * Drives the answer editor and the grading with scripted keys on a simulated machine. Grid
 * supplies a small field layout and keeps the entries, the marks and a count of judgements;
 * RunGrid plays a script on it, and the tests then read the state left behind. A separate table of
 * cases checks EntryMatches without a machine.
 */
#include "framework/numeric_drill.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/headless/headless.h"
#include "runtime/table.h"

namespace fw {
namespace {

// Rows with different text but the same value, such as "016" and "16.0", pass through the numeric
// comparison; the empty entry reads as 0, which is not 0.4.
TEST(EntryMatches, TextOrEqualValue) {
  struct Case {
    const char* entry;
    const char* accepted;
    bool right;
  } cases[] = {
      {"16.0", "16.0", true}, {"16", "16.0", true},    {"16.", "16.0", true},
      {"016", "16.0", true},  {"16.1", "16.0", false}, {".4", "0.4", true},
      {"0.40", "0.4", true},  {"", "0.4", false},      {".", "0.4", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntryMatches(c.entry, c.accepted), c.right)
        << "'" << c.entry << "' against " << c.accepted;
}

const DrillValues& TestValues() {
  static const DrillValues v{.quit_drill_phase = {12, 18},
                             .quit_blanks = 55,
                             .score_right_col = 57,
                             .score_row = 5,
                             .score_suffix = "　点",
                             .message_row = 18,
                             .legend = {"［採点］", {12, 18}, {36, 12, 12}, 55},
                             .points = 2,
                             .all_correct = {"全問　正解です", {23, 18}, {34, 13, 8}, 55},
                             .new_problem = {"新しい", {3, 18}, {52, 2, 10}, 0},
                             .all_done = {"全問終了", {13, 18}, {38, 11, 4}, 55}};
  return v;
}

// Three columns by three rows of five-character fields with (2,2) given; every field's
// accepted text is "1.5".
class Grid : public NumericDrill {
 public:
  explicit Grid(pc98::Machine& m) : NumericDrill(m, TestValues(), {}) {}
  // The window must be set first because FirstOpenField draws the box in its units, and the cursor
  // has to be placed before the loop starts.
  void Run() {
    m_.Window(0, 0, 400, 100);
    FirstOpenField();
    AnswerLoop();
  }
  rt::Table2<std::string, 3, 3> kaito;
  rt::Table2<Sng, 3, 3> seigo;
  int judged = 0;
  using NumericDrill::TOKUTEN;
  using NumericDrill::WX;
  using NumericDrill::WY;

 protected:
  void LoadTables() override {}
  void MakeProblem() override {}
  void ProblemScreen() override {}
  int PoolSize() const override { return 1; }
  bool Takeable(int) const override { return true; }
  void MarkUsed(int) override {}
  void ClearProblemRecords() override {}
  int FieldColumns() const override { return 3; }
  int FieldRows() const override { return 3; }
  // The box of (2,1) spans x 110 to 170 and y 40 to 55; its text area starts at column 22, which
  // is 22 * 5 = 110, on row 9, y 45 to 50.
  FieldFrame FieldRect(int wx, int wy) const override {
    return {50.0 + 60 * (wx - 1), 40.0 + 15 * (wy - 1), 110.0 + 60 * (wx - 1),
            55.0 + 15 * (wy - 1)};
  }
  FieldText FieldTextPos(int wx, int wy) const override {
    return {10 + 12 * (wx - 1), 9 + 3 * (wy - 1), 12, true};
  }
  int LengthLimit(int, int) const override { return 5; }
  std::string& KaitoOf(int wx, int wy) override { return kaito(wx, wy); }
  // One given field leaves eight open ones to grade.
  bool Given(int wx, int wy) const override { return wx == 2 && wy == 2; }
  Sng& SeigoOf(int wx, int wy) override { return seigo(wx, wy); }
  bool JudgeField(int wx, int wy) override {
    ++judged;
    return EntryMatches(kaito(wx, wy), "1.5");
  }
  bool AnotherProblemLeft() override { return true; }
};

// Runs the answer loop on a fresh grid with a drillsim script; the grid keeps its state.
void RunGrid(std::optional<Grid>& grid, const std::string& script) {
  // The grid is built inside the callback, where the machine exists, but lives in the caller's
  // optional, so its tables can be read after Simulate returns.
  pc98::Simulate([&](pc98::Machine& m) { grid.emplace(m).Run(); }, script);
}

TEST(AnswerLoop, AppendsUpToFiveCharactersThenMovesOn) {
  std::optional<Grid> g;
  // 1 2 . 5 0 fills (1,1); the 7 lands in (2,1) and replaces its text.
  RunGrid(g, "type 12.50\ntype 7\n");
  EXPECT_EQ(g->kaito(1, 1), "12.50");
  EXPECT_EQ(g->kaito(2, 1), "7");
  // The fifth character moved the cursor on; a single digit in the new field does not.
  EXPECT_EQ(g->WX, 2);
}

TEST(AnswerLoop, DropsASecondPointAndAcceptsALeadingOne) {
  std::optional<Grid> g;
  RunGrid(g, "type 1.2.3\ntap RIGHT\ntype .5\n");
  EXPECT_EQ(g->kaito(1, 1), "1.23");
  EXPECT_EQ(g->kaito(2, 1), ".5");
}

TEST(AnswerLoop, ArrivingOnAFieldReplacesItsTextAndDelEmptiesIt) {
  std::optional<Grid> g;
  // The second RIGHT comes back to the 55 typed earlier, so DEL has text to remove.
  RunGrid(g, "type 44\ntap RIGHT\ntype 55\ntap LEFT\ntype 3\ntap RIGHT\ntap DEL\n");
  EXPECT_EQ(g->kaito(1, 1), "3") << "the first digit after arriving replaces the text";
  EXPECT_EQ(g->kaito(2, 1), "") << "DEL empties the field";
}

TEST(GradeAnswers, ScoresEachRightFieldOnceAndKeepsWrongOnesOpen) {
  std::optional<Grid> g;
  // (1,1) right, (2,1) wrong, the rest empty; then a second ESC with no change.
  RunGrid(g, "type 1.5\ntap RIGHT\ntype 9\ntap ESC\nidle\ntap ESC\nidle\n");
  EXPECT_EQ(g->TOKUTEN, Sng(2)) << "the right field scores once";
  EXPECT_EQ(g->seigo(1, 1), Sng(1));
  EXPECT_EQ(g->seigo(2, 1), Sng(0));
  // Nine fields less the given one make 8; once (1,1) is right, 7 remain.
  EXPECT_EQ(g->judged, 8 + 7) << "the second pass judges only the fields not yet right";
  EXPECT_EQ(g->WX, 2) << "back on the first open field";
}

}  // namespace
}  // namespace fw
