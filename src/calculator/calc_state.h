// The calculation behind the on-screen calculator: the entry typed digit by digit as text, a
// chain of the four operations taken strictly left to right in double precision on the texts
// the display shows, results rounded to four decimals, one memory, the two clear keys and the
// one-line display of at most 11 characters with its overflow lock. What it shows goes through
// a CalcScreen, so the arithmetic runs (and is tested) without a machine.
#pragma once

#include <string>

namespace calc {

// Where the calculation shows itself: the display line (row 7, columns 65-75) and the memory
// mark (row 6, columns 64-66). Every call leaves the text colour white.
class CalcScreen {
 public:
  virtual void BlankDisplay() = 0;                     // 11 blanks over the display line
  virtual void ShowDisplay(const std::string& f) = 0;  // F right-aligned at column 75, yellow
  virtual void ShowOverflowMark() = 0;                 // the half glyph E at column 75, yellow
  virtual void ShowZero() = 0;                         // the half glyph 0 at column 75, yellow
  virtual void ShowMemoryMark() = 0;                   // the half glyph M on its red band
  virtual void BlankMemoryMark() = 0;                  // 3 blanks over mark and band

 protected:
  ~CalcScreen() = default;
};

// Turns a double into the calculator's plain decimal text: "0" for zero, otherwise a "-" for a
// negative value, the integer digits (a single 0 below 1), and the point with the decimals
// only when there are any, to 16 significant digits, never in exponent form.
std::string CalcNumberText(double value);

class CalcState {
 public:
  explicit CalcState(CalcScreen& screen) : screen_(screen) {}

  // The reset of a new problem's draw: MEM, IMEM and M carry over.
  void ResetForProblem();

  void CalcDigit(char d);
  void CalcPoint();
  void CalcOperator();  // IKEI set by the caller first (1 + 2 - 3 * 4 / 5 =)
  void CalcResultText();
  void CalcMemoryStore();
  void CalcMemoryRecall();
  void CalcAllClear();
  void CalcClearEntry();
  void CalcDisplay();

  std::string F, F1, M, MEM;
  int IMEM = 0, IKEI = 0, IKEI0 = 0, MAE = 0, IOV = 0;
  double KAZ = 0;

 private:
  void StartAfterMemoryOrEquals();  // steps 1 to 3 of CalcDigit

  CalcScreen& screen_;
};

}  // namespace calc
