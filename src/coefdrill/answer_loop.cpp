// The answer step: the red cursor box over the coefficient boxes, digit entry and DEL, the
// atom count (ROLL UP / ROLL DOWN), grading (ESC) and the help page (HELP).
#include "coefdrill/coefdrill.h"
#include "runtime/real.h"

namespace coef {

fw::Outcome CoefDrill::AnswerLoop() {
  m_.Color(7);
  P.CursorTo(1);
  DrawCursorBox();
  for (;;) {
    const uint8_t key = WaitKey();
    // Every test runs for every key, in this order; a special key counts only while it is
    // still held, alone in its row (the row's lock allowed for).
    if (Row(0xE8, 0xFB, 0xDB)) {
      EraseCursorBox();
      P.CursorNext();
      DrawCursorBox();
    }
    if (Row(0xEA, 0xFB, 0x7B)) {
      EraseCursorBox();
      P.CursorPrev();
      DrawCursorBox();
    }
    if (Row(0xE8, 0xFD, 0xDD)) {
      EraseCursorBox();
      P.CursorUp();
      DrawCursorBox();
    }
    if (Row(0xEA, 0xFD, 0x7D)) {
      EraseCursorBox();
      P.CursorDown();
      DrawCursorBox();
    }
    if (Row(0xEB, 0xFE, 0xFD)) AtomCountTable();  // ROLL UP or ROLL DOWN
    if (key >= '1' && key <= '9') AcceptDigit(key - '0');
    if (Row(0xE9, 0x7F)) {
      GradeAnswers();
      if (IOK == 1) return fw::Outcome::kProblemFinished;
    }
    if (Row(0xEA, 0xF7, 0x77)) {
      CoefficientRulesScreen();
      return fw::Outcome::kHelpLeft;
    }
    if (Row(0xE8, 0xF7, 0xD7)) ClearField();
  }
}

void CoefDrill::DrawCursorBox() {
  X1 = P.IX;
  X2 = P.IX + 4;
  Y1 = 2 * P.IY - 1;
  Y2 = Y1 + 4;
  m_.Box(X1, Y1, X2, Y2, 2);
}

void CoefDrill::EraseCursorBox() {
  m_.Box(X1, Y1, X2, Y2, 0);
  m_.Box(X1, Y1, X2, Y2, 7);
}

void CoefDrill::AcceptDigit(int digit) {
  const int col = P.CellColumn(P.X), row = P.CellRow(P.X);
  m_.Locate(col, row);
  m_.Print("    ");
  SaySjis(col + 1, row, CoefficientText(static_cast<int16_t>(digit)), 7);
  P.Cell(P.X) = static_cast<int16_t>(digit);
  EraseCursorBox();
  P.CursorNext();
  DrawCursorBox();
  if (P.MODE == 1) AtomCountTable();
}

void CoefDrill::ClearField() {
  P.Cell(P.X) = 0;
  m_.Locate(P.CellColumn(P.X), P.CellRow(P.X));
  m_.Print("    ");
}

void CoefDrill::AtomCountTable() {
  switch (P.CountAtoms()) {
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

void CoefDrill::ShowTotals() {
  for (int i = 1; i <= P.IG; ++i) {
    const int row = 12 + i;
    m_.Locate(28, row);
    m_.Print("      ");
    m_.Locate(28, row);
    m_.Print(CountText(P.ATH(i)));
    m_.Locate(68, row);
    m_.Print("      ");
    m_.Locate(68, row);
    m_.Print(CountText(P.ATS(i)));
  }
}

void CoefDrill::GradeAnswers() {
  switch (P.Judge()) {
    case EquationProblem::Judgement::kMissing:
      MissingCoefficientNotice();
      return;
    case EquationProblem::Judgement::kWrong:
      m_.Locate(29, 3);
      m_.Print(Sj("係数に誤りがあります"));
      Band(3, fw::BandSpec{20, 29, 6});
      Pause(20000);
      m_.Locate(29, 3);
      m_.Print(std::string(20, ' '));
      return;
    case EquationProblem::Judgement::kRight:
      break;
  }
  MTEN = rt::I16(MTEN + 5);
  TOKUTEN = MTEN;
  ScoreDisplay();
  AllCorrectMessage();
  for (int i = 1; i <= table_.MMAX; ++i) {
    if (table_.SUMI(i) == 0) {
      NewProblemPrompt();
      return;
    }
  }
  AllDoneExit();
}

void CoefDrill::MissingCoefficientNotice() {
  m_.Locate(25, 3);
  m_.Print(Sj("すべての係数を入力して下さい"));
  P.MissingNotice();
  Band(3, fw::BandSpec{28, 25, 12});
  Pause(20000);
  m_.Locate(25, 3);
  m_.Print(std::string(30, ' '));
}

}  // namespace coef
