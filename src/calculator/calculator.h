// The on-screen calculator of the two numeric drills: drawn at the right-hand edge of every
// problem screen, run from the answer loop with ROLL UP / ROLL DOWN until either key again.
// A four-function chain calculator with one memory, working in double precision on the
// texts it shows (the arithmetic is CalcState, calc_state.h). Its keypad captions and display
// glyphs are built-in records that each drill appends to its own (CalculatorRecords); the
// calculator moves the record cursor to them itself.
#pragma once

#include <string>
#include <vector>

#include "calculator/calc_state.h"
#include "platform/machine.h"
#include "runtime/records.h"
#include "runtime/table.h"

namespace calc {

// The name of the calculator's record table.
inline constexpr const char* kRecordTable = "CalcKeypad";
// What Run shows while the calculator has the keys (UTF-8), and where.
inline constexpr const char* kInUseText = "電卓使用中";
inline constexpr int kInUseCol = 66, kInUseRow = 5;

// The keypad captions (five records, one per key row) and the ten display glyphs (the sixth
// record), as built-in records to append to a numeric drill's records. Half-width letters and
// digits in them stand for the PC-98 half glyphs that show them.
rt::RecordTable CalculatorRecords();
// A drill's records with the calculator's appended.
std::vector<rt::RecordTable> WithCalculatorRecords(std::vector<rt::RecordTable> records);

class Calculator : private CalcScreen {
 public:
  Calculator(pc98::Machine& m, rt::Records& records);

  // DDISP = 0: draws the calculator (not run) on the problem screen and resets the
  // calculation, all but MEM, IMEM and M, which carry over from problem to problem. Leaves
  // DDISP at 1, as the problem screen sets it right after its call.
  void Draw();
  // DDISP = 1: the run mode entered with ROLL UP / ROLL DOWN. Takes keys into I until ROLL UP
  // or ROLL DOWN is held alone; I then holds the key that ended it.
  void Run(std::string& I);

  int DDISP = 0;

 private:
  void CalcLoadKeypad();
  void CalcFlashKey(int i, int j);
  void Band(int row, int col, int count, int color);  // reversed cells of the colour
  void PrintAt(int col, int row, const std::string& sjis);

  // CalcScreen: the display line and the memory mark.
  void BlankDisplay() override;
  void ShowDisplay(const std::string& f) override;
  void ShowOverflowMark() override;
  void ShowZero() override;
  void ShowMemoryMark() override;
  void BlankMemoryMark() override;

  pc98::Machine& m_;
  rt::Records& records_;
  CalcState state_;
  rt::Table2<std::string, 4, 5> MOJI;
  rt::Table1<std::string, 9> SUU;
  std::string in_use_, blanks10_, blanks11_, blanks3_, glyph_0_, glyph_e_, glyph_m_;
};

}  // namespace calc
