// The answer step: the red cursor box over the coefficient boxes, digit entry and DEL, the
// atom count (ROLL UP / ROLL DOWN), grading (ESC) and the help page (HELP).
#include "coefdrill/coefdrill.h"
#include "runtime/real.h"

namespace coefdrill {

using namespace pc98::color;
namespace held = pc98::held;
using pc98::attr::High;

namespace {

// How long a notice stays before it is blanked: two seconds (pause steps of 100 µs).
constexpr long kNoticePause = 20000;

}  // namespace

// Starts each visit at cell 1, placing the cursor before the box is drawn, since DrawCursorBox
// reads IX and IY. Only a finished problem or HELP leaves the loop; a wrong or incomplete answer
// keeps the student here with the typed coefficients intact.
fw::Outcome CoefDrill::AnswerLoop() {
  m_.Color(kWhite);
  problem_.CursorTo(1);
  DrawCursorBox();
  for (;;) {
    const uint8_t key = WaitKey();
    // Every test runs for every key, in this order; a special key counts only while it is
    // still held, alone in its row (the row's lock allowed for).
    if (Row(held::kRight)) Move(&EquationProblem::CursorNext);
    if (Row(held::kLeft)) Move(&EquationProblem::CursorPrev);
    if (Row(held::kUp)) Move(&EquationProblem::CursorUp);
    if (Row(held::kDown)) Move(&EquationProblem::CursorDown);
    if (Row(held::kRollUpOrDown)) AtomCountTable();
    // 0 is left out because a cell holding 0 counts as empty; DEL is the way to empty one.
    if (key >= '1' && key <= '9') AcceptDigit(key - '0');
    if (Row(held::kEsc)) {
      GradeAnswers();
      if (IOK == 1) return fw::Outcome::kProblemFinished;
    }
    if (Row(held::kHelp)) {
      CoefficientRulesScreen();
      return fw::Outcome::kHelpLeft;
    }
    if (Row(held::kDel)) ClearField();
  }
}

void CoefDrill::Move(void (EquationProblem::*step)()) {
  MoveCursor([&] { (problem_.*step)(); });
}

void CoefDrill::DrawCursorBox() {
  box_ = CellRect(problem_.IX, problem_.IY);
  CursorBoxOn(box_);
}

void CoefDrill::EraseCursorBox() {
  // Cleared in black before its white comes back.
  m_.Box(box_.x1, box_.y1, box_.x2, box_.y2, kBlack);
  CursorBoxOff(box_);
}

void CoefDrill::AcceptDigit(int digit) {
  const int col = problem_.CellColumn(problem_.X), row = problem_.CellRow(problem_.X);
  m_.Locate(col, row);
  m_.Print("    ");
  // One full-width digit takes two columns, so col + 1 centres it in the four-column box.
  SaySjis(col + 1, row, CoefficientText(static_cast<int16_t>(digit)), kWhite);
  // Must be stored before the move, which changes X, and before the count, which has to include
  // it.
  problem_.Cell(problem_.X) = static_cast<int16_t>(digit);
  Move(&EquationProblem::CursorNext);
  if (problem_.MODE == 1) AtomCountTable();
}

// The cursor stays put and nothing is recounted, so totals on the screen keep their old values
// until the next complete count.
void CoefDrill::ClearField() {
  problem_.Cell(problem_.X) = 0;
  m_.Locate(problem_.CellColumn(problem_.X), problem_.CellRow(problem_.X));
  m_.Print("    ");
}

void CoefDrill::AtomCountTable() {
  switch (problem_.CountAtoms()) {
    case EquationProblem::Count::kShown:
      ShowTotals();
      break;
    case EquationProblem::Count::kMissing:
      MissingCoefficientNotice();
      break;
    case EquationProblem::Count::kQuiet:
      break;
  }
}

// Both sides use the row of the same ATOM index, so an element's two totals stand level: element 1
// in row 13, at columns 28 and 68.
void CoefDrill::ShowTotals() {
  for (int i = 1; i <= problem_.IG; ++i) {
    ShowCount(0, i, problem_.ATH(i));
    ShowCount(40, i, problem_.ATS(i));
  }
}

void CoefDrill::ShowCount(int shift, int i, int16_t count) {
  m_.Locate(28 + shift, 12 + i);
  m_.Print("      ");
  // Printing the six blanks moved the print position, so it is set again; six columns are the
  // three full-width characters of CountText.
  m_.Locate(28 + shift, 12 + i);
  m_.Print(CountText(count));
}

void CoefDrill::GradeAnswers() {
  switch (problem_.Judge()) {
    case EquationProblem::Judgement::kMissing:
      MissingCoefficientNotice();
      return;
    case EquationProblem::Judgement::kWrong:
      TimedNotice({"係数に誤りがあります", {29, values_.message_row}, {20, 29, High(kMagenta)}},
                  20);
      return;
    case EquationProblem::Judgement::kRight:
      break;
  }
  MTEN = rt::I16(MTEN + values_.points);
  ScoreDisplay();
  AllCorrectMessage();
  if (AnyTakeable()) {
    NewProblemPrompt();
  } else {
    AllDoneExit();
  }
}

void CoefDrill::MissingCoefficientNotice() {
  problem_.MissingNotice();
  TimedNotice({"すべての係数を入力して下さい", {25, values_.message_row}, {28, 25, High(kYellow)}},
              30);
}

void CoefDrill::TimedNotice(const fw::MessageSpec& notice, int blanks) {
  ShowMessage(notice);
  Pause(kNoticePause);
  m_.Locate(notice.at.col, notice.at.row);
  m_.Print(std::string(static_cast<size_t>(blanks), ' '));
}

}  // namespace coefdrill
