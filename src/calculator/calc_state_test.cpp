/*
 * Types scripted key sequences into a CalcState and checks what a user would see: the eleven
 * display cells, the memory mark and the overflow lock. A fake screen records the calls CalcState
 * makes, so the arithmetic runs without a Machine. The key feeder does not look at IOV, so here
 * keys still reach the calculation after an overflow. The last test checks the number formatting
 * alone.
 */
#include "calculator/calc_state.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace calc {
namespace {

// The display line (11 cells, half glyphs written as their ASCII characters) and the memory
// mark, as the calculation leaves them.
class FakeScreen : public CalcScreen {
 public:
  void BlankDisplay() override { line = std::string(11, ' '); }
  // Needs at most 11 characters, which CalcDisplay ensures by showing the overflow mark for longer
  // texts; otherwise 11 - f.size() would wrap around. "12" goes into cells 9 and 10, and line
  // keeps its length.
  void ShowDisplay(const std::string& f) override { line.replace(11 - f.size(), f.size(), f); }
  // Sets only the last cell and counts on BlankDisplay having run just before, as CalcDisplay
  // does.
  void ShowOverflowMark() override { line[10] = 'E'; }
  void ShowZero() override { line[10] = '0'; }
  void ShowMemoryMark() override { mark = true; }
  void BlankMemoryMark() override { mark = false; }

  // Expects at least one non-blank cell: on a fully blank line the search gives npos and substr
  // throws.
  std::string Shown() const { return line.substr(line.find_first_not_of(' ')); }

  std::string line = "          0";
  bool mark = false;
};

// Feeds keys as the key loop hands them on: digits, ".", the operators, "," (Ｍ), RET (MR),
// HELP (CE) and CLR (AC).
void Feed(CalcState& s, const std::string& keys) {
  std::istringstream in(keys);
  std::string k;
  while (in >> k) {
    if (k == "RET") {
      s.CalcMemoryRecall();
    } else if (k == "HELP") {
      s.CalcClearEntry();
    } else if (k == "CLR") {
      s.CalcAllClear();
    } else if (k == ".") {
      s.CalcPoint();
    } else if (k == ",") {
      s.CalcMemoryStore();
    } else if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') {
      s.CalcDigit(k[0]);
    } else {
      const std::string ops = "+-*/=";
      // A failed ASSERT leaves only Feed, not the calling test, and needs a function that returns
      // void.
      ASSERT_NE(ops.find(k), std::string::npos) << "unknown key " << k;
      // The position in ops gives the operation code: "*" is at index 2, so IKEI becomes 3 before
      // CalcOperator reads it.
      s.IKEI = static_cast<int>(ops.find(k)) + 1;
      s.CalcOperator();
    }
  }
}

struct Case {
  const char* before;  // keys of an earlier problem (then the new problem's draw), or ""
  const char* keys;
  const char* shown;  // "E": the overflow mark
  bool mark;
};

TEST(CalcStateTest, KeySequencesShowTheirResults) {
  const Case cases[] = {
      {"", "2 + 3 * 4 =", "20", false},
      {"", "1 0 / 3 =", "3.3333", false},
      {"", "1 0 / 3 = * 3 =", "9.9999", false},
      {"", "2 / 3 =", "0.6667", false},
      {"", "1 / 3 2 =", "0.0313", false},
      {"", "- 1 / 3 2 =", "-0.0312", false},
      {"", "- 5 =", "-5", false},
      {"", "0 - 1 / 4 =", "-0.25", false},
      {"", "5 + * 2 =", "10", false},
      {"", "5 + 3 = =", "8", false},
      {"", "5 + 3 = * 2 =", "16", false},
      {"", "5 + 3 = 2", "2", false},
      {"", "0 5", "5", false},
      {"", "0 0", "0", false},
      {"", ". 5", "0.5", false},
      {"", ".", "0.", false},
      {"", "1 . 5 .", "1.5", false},
      {"", "5 + 3 = . 5", "0.5", false},
      {"", "5 +", "5", false},
      {"", "1 2 3 4 5 6 7 8 9 0 1 2", "12345678901", false},
      {"", "1 2 3 4 5 6 7 8 9 0 1 .", "E", false},
      {"", "9 9 9 9 9 9 9 9 9 9 + . 5 =", "9999999999.", false},
      {"", "1 2 3 4 5 6 7 8 9 0 1 + . 5 =", "E", false},
      {"", "- 9 9 9 9 9 9 9 9 9 9 =", "-9999999999", false},
      {"", "- 9 9 9 9 9 9 9 9 9 9 9 =", "E", false},
      {"", "9 9 9 9 9 9 * 9 9 9 9 9 9 =", "E", false},
      {"", "9 9 9 9 9 9 9 9 9 9 9 * 9 9 9 9 9 9 9 9 9 9 9 =", "E", false},
      {"", "5 / 0 . =", "E", false},
      {"", "5 / 0 . =", "E", false},
      {"", "1 2 ,", "12", true},
      {"", "1 2 , 5 + RET =", "17", true},
      {"", "7 , 5 + RET 3 =", "3", true},
      {"", "5 + RET 3 =", "3", false},
      {"", ",", "0", false},
      {"", "0 ,", "0", false},
      {"", "7 , 0 ,", "0", false},
      {"", "5 HELP 3 =", "3", false},
      {"", "5 + 3 HELP 2 =", "7", false},
      {"", "5 HELP , CLR RET", "0", false},
      {"", "5 HELP , HELP RET", "5", true},
      {"", "7 , CLR", "0", false},
      {"", "1 2 3 4 5 6 7 8 9 0 1 . CLR", "0", false},
      // "=" straight after an operator ends the calculation with the first operand.
      {"", "5 + =", "5", false},
      {"", "5 + = 3", "3", false},
      {"", "5 + = * 2 =", "10", false},
      {"", "7 , 5 + = RET =", "7", true},
      {"", "5 + HELP =", "5", false},
      {"", "5 + HELP = * 2 =", "10", false},
      {"", "+ =", "0", false},
      // The memory and the last value carry over into the next problem.
      {"7 ,", "5 + RET =", "12", false},
      {"7 ,", ",", "0", true},
      {"5 / 0 =", "3", "3", false},
      {"5 + 3", "=", "0", false},
  };
  for (const Case& c : cases) {
    FakeScreen screen;
    CalcState s(screen);
    Feed(s, c.before);
    if (*c.before) {
      s.ResetForProblem();
      // Assigning keeps the same object, so the reference held by s stays valid while line and
      // mark go back to their starting values.
      screen = FakeScreen();  // the new problem clears the screen
    }
    Feed(s, c.keys);
    const std::string seq = std::string(c.before) + " | " + c.keys;
    EXPECT_EQ(screen.Shown(), c.shown) << seq;
    EXPECT_EQ(screen.mark, c.mark) << seq;
    // The earlier problem may have set IOV, as 5 / 0 = does, so this also checks that
    // ResetForProblem lifts the lock.
    EXPECT_EQ(s.IOV, std::string(c.shown) == "E" ? 1 : 0) << seq;
  }
}

// CE empties F but leaves M at "5", so the store key takes 5 while the display shows 0. The store
// sets IMEM, which makes the following 3 start a new calculation.
TEST(CalcStateTest, MemoryStoresTheLastValueNotTheDisplay) {
  FakeScreen screen;
  CalcState s(screen);
  Feed(s, "5 HELP ,");
  EXPECT_EQ(screen.Shown(), "0");
  EXPECT_EQ(s.MEM, "5");
  Feed(s, "3 + 4 = ,");
  EXPECT_EQ(s.MEM, "7") << "a result is stored as the last value";
}

// The twelve nines go into F without touching KAZ, and "=" copies them to F1 and M, so a following
// operator would calculate with 999999999999.
TEST(CalcStateTest, DivisionByZeroPassesTheNinesOn) {
  FakeScreen screen;
  CalcState s(screen);
  Feed(s, "5 / 0 =");
  EXPECT_EQ(s.F1, "999999999999");
  EXPECT_EQ(s.M, "999999999999");
}

// The sign is added after the magnitude is rounded, and zero returns early, so -0.0 has no minus.
// 12345678901234567 has 17 digits: the last one rounds the sixteenth up to 7 and a 0 fills its
// place.
TEST(CalcNumberTextTest, PlainDecimalToSixteenDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {0.25, "0.25"},
      {-0.25, "-0.25"},
      {20, "20"},
      {0.3333, "0.3333"},
      {9.9999, "9.9999"},
      {-9999999999, "-9999999999"},
      {9999999999.5, "9999999999.5"},
      {12345678901.5, "12345678901.5"},
      {0.0001, "0.0001"},
      {1e21, "1000000000000000000000"},
      {12345678901234567.0, "12345678901234570"},
      {1.0 / 3, "0.3333333333333333"},
      {2.0 / 3, "0.6666666666666666"},
      {0.7, "0.7"},  // 0.69999999999999995559... rounds up at the seventeenth digit
  };
  for (const auto& c : cases) EXPECT_EQ(CalcNumberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace calc
