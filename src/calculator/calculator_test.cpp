#include "calculator/calculator.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "runtime/sjis.h"

namespace calc {
namespace {

using pc98::Machine;
namespace key = pc98::key;

struct OutOfKeys {};

// Hands the machine one scripted key each time the program polls an empty buffer, and
// releases it at the next poll. A key is a character ("5", "+", ","), or a special key (RET,
// HELP, CLR, ROLLUP, ROLLDOWN) with an optional ":" and what goes with it: CAPS or KANA (the
// lock set while it is held), SHIFT or KP8 (a second key held in the same row).
class ScriptBackend : public pc98::Backend {
 public:
  void Script(const std::string& keys) {
    std::istringstream in(keys);
    std::string k;
    while (in >> k) steps_.push_back(k);
  }
  void Pump(Machine& m, pc98::Wait wait) override {
    if (wait != pc98::Wait::kPoll) return;
    for (uint8_t code : held_) m.KeyUp(code);
    held_.clear();
    m.SetLock(key::kCaps, false);
    m.SetLock(key::kKana, false);
    if (steps_.empty()) throw OutOfKeys{};
    const std::string step = steps_.front();
    steps_.pop_front();
    if (on_poll) on_poll(m);
    const std::string name = step.substr(0, step.find(':'));
    const std::string with =
        step.find(':') == std::string::npos ? "" : step.substr(step.find(':') + 1);
    if (name.size() == 1) {
      m.PutByte(static_cast<uint8_t>(name[0]));
      return;
    }
    if (with == "CAPS") m.SetLock(key::kCaps, true);
    if (with == "KANA") m.SetLock(key::kKana, true);
    if (with == "SHIFT") Hold(m, key::kShift);
    if (with == "KP8") Hold(m, key::Keypad(8));
    const uint8_t code = name == "RET"      ? key::kReturn
                         : name == "HELP"   ? key::kHelp
                         : name == "CLR"    ? key::kHome
                         : name == "ROLLUP" ? key::kRollUp
                                            : key::kRollDown;
    held_.push_back(code);
    m.KeyDown(code, pc98::EditingKeyByte(code, false));
  }
  void PauseStep(Machine& m) override {
    if (pause_steps++ % 500 == 0 && on_pause) on_pause(m);
  }
  pc98::TimeOfDay Now() override { return {}; }

  long pause_steps = 0;
  std::function<void(Machine&)> on_poll;   // looks at the screen before each key is given
  std::function<void(Machine&)> on_pause;  // looks at the screen as each flash begins

 private:
  void Hold(Machine& m, uint8_t code) {
    held_.push_back(code);
    m.KeyDown(code, std::nullopt);
  }
  std::deque<std::string> steps_;
  std::vector<uint8_t> held_;
};

// The text of a run of cells, half glyphs as their ASCII characters.
std::string CellsText(const Machine& m, int row, int col, int count) {
  std::string out;
  for (int c = col; c < col + count; ++c) {
    const pc98::TextCell& cell = m.cell(c, row);
    if (cell.part == pc98::TextCell::kHalf) {
      out += rt::HalfGlyphChar(
          std::string{static_cast<char>(cell.code >> 8), static_cast<char>(cell.code & 0xFF)});
    } else if (cell.part == pc98::TextCell::kSingle) {
      out += static_cast<char>(cell.code);
    } else if (cell.part == pc98::TextCell::kLeft) {
      out += rt::Utf8(
          std::string{static_cast<char>(cell.code >> 8), static_cast<char>(cell.code & 0xFF)});
    }
  }
  return out;
}

class CalculatorTest : public ::testing::Test {
 protected:
  CalculatorTest() : m(backend), records({CalculatorRecords()}), calc(m, records) {}

  std::string Display() const {
    const std::string line = CellsText(m, 7, 65, 11);
    return line.substr(line.find_first_not_of(' '));
  }
  // Runs the calculator over the keys, which must end with ROLL UP or ROLL DOWN.
  void RunKeys(const std::string& keys) {
    backend.Script(keys);
    calc.Run(I);
  }
  long Flashes() const { return backend.pause_steps / 500; }

  ScriptBackend backend;
  Machine m;
  rt::Records records;
  Calculator calc;
  std::string I;
};

TEST_F(CalculatorTest, DrawsBodyKeypadAndDisplay) {
  calc.Draw();
  EXPECT_EQ(calc.DDISP, 1);
  EXPECT_EQ(m.mode_register(), 0x08);
  EXPECT_EQ(m.text_color(), 7);
  const struct {
    int row;
    const char* faces;
  } rows[] = {{9, "AC CE － ÷"},
              {11, "７ ８ ９ ×"},
              {13, "４ ５ ６ ＋"},
              {15, "１ ２ ３ ＝"},
              {17, "０ Ｍ ． MR"}};
  for (const auto& r : rows) {
    EXPECT_EQ(CellsText(m, r.row, 65, 11), r.faces) << "row " << r.row;
    for (int i = 0; i < 4; ++i) {
      const uint8_t band = (r.row == 9 && i < 2) ? 0x45 : 0x05;
      EXPECT_EQ(m.cell(65 + 3 * i, r.row).attr, band) << "row " << r.row << " face " << i;
      EXPECT_EQ(m.cell(66 + 3 * i, r.row).attr, band) << "row " << r.row << " face " << i;
    }
  }
  EXPECT_EQ(Display(), "0");
  EXPECT_EQ(m.cell(75, 7).attr, 0xC1) << "the display is yellow";
  // Graphics: 640/400 = 1.6 dots a unit across, 2 dots a unit down.
  EXPECT_EQ(m.dot(330 * 16 / 10, 30 * 2 + 4), 7) << "white body";
  EXPECT_EQ(m.dot(340 * 16 / 10, 37 * 2), 0) << "black display window";
  EXPECT_EQ(m.dot(387 * 16 / 10, 60 * 2), 7) << "shadow on the right";
  EXPECT_EQ(m.dot(360 * 16 / 10, 96 * 2), 7) << "shadow below";
  EXPECT_EQ(m.dot(336 * 16 / 10, 48 * 2), 0) << "shadow of key (1,1)";
}

TEST_F(CalculatorTest, RunShowsInUseMarkAndLeavesWithTheKeyThatEndedIt) {
  calc.Draw();
  std::vector<std::string> marks;
  std::vector<uint8_t> bands;
  backend.on_poll = [&](Machine& mm) {
    marks.push_back(CellsText(mm, 5, 66, 10));
    bands.push_back(mm.cell(66, 5).attr);
    bands.push_back(mm.cell(75, 5).attr);
  };
  RunKeys("1 + 2 ROLLDOWN");
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.front(), "電卓使用中");
  EXPECT_EQ(bands[0], 0x85) << "green band from column 66";
  EXPECT_EQ(bands[1], 0x85) << "green band to column 75";
  EXPECT_EQ(m.cell(66, 5).attr, 0x01 | 0xE0) << "the blanks take the band away";
  EXPECT_EQ(CellsText(m, 5, 66, 10), std::string(10, ' '));
  EXPECT_EQ(I, "\xF9");
  EXPECT_EQ(Flashes(), 3);
  EXPECT_EQ(Display(), "2");

  // A second visit goes on with the same display and the same pending addition.
  backend.on_poll = nullptr;
  RunKeys("= ROLLUP");
  EXPECT_EQ(I, "\xF8");
  EXPECT_EQ(Display(), "3");
}

TEST_F(CalculatorTest, FlashLightsTheFaceOfTheKeyAndPutsItBack) {
  const struct {
    const char* key;
    int col, row;
    const char* caption;
    uint8_t lit, rest;
  } cases[] = {
      {"5", 68, 13, "５", 0xE5, 0x05},   {".", 71, 17, "．", 0xE5, 0x05},
      {"-", 71, 9, "－", 0xE5, 0x05},    {"=", 74, 15, "＝", 0xE5, 0x05},
      {",", 68, 17, "Ｍ", 0xE5, 0x05},   {"RET", 74, 17, "MR", 0xE5, 0x05},
      {"HELP", 68, 9, "CE", 0xC5, 0x45}, {"CLR", 65, 9, "AC", 0xC5, 0x45},
  };
  for (const auto& c : cases) {
    calc.Draw();
    std::vector<uint8_t> lit;
    backend.on_pause = [&](Machine& mm) {
      lit.push_back(mm.cell(c.col, c.row).attr);
      lit.push_back(mm.cell(c.col + 1, c.row).attr);
    };
    RunKeys(std::string(c.key) + " ROLLUP");
    backend.on_pause = nullptr;
    ASSERT_EQ(lit.size(), 2u) << c.key << ": one flash";
    EXPECT_EQ(lit[0], c.lit) << c.key;
    EXPECT_EQ(lit[1], c.lit) << c.key;
    EXPECT_EQ(m.cell(c.col, c.row).attr, c.rest) << c.key;
    EXPECT_EQ(m.cell(c.col + 1, c.row).attr, c.rest) << c.key;
    EXPECT_EQ(CellsText(m, c.row, c.col, 2), c.caption) << c.key;
    EXPECT_EQ(m.text_color(), 7) << c.key;
  }
}

TEST_F(CalculatorTest, SpecialKeysCountOnlyAloneInTheirRow) {
  const struct {
    const char* keys;
    const char* shown;
    long flashes;
  } cases[] = {
      {"7 , 5 RET", "7", 4},      // MR
      {"7 , 5 RET:KP8", "5", 3},  // a keypad key held in RETURN's row
      {"5 HELP", "0", 2},         // CE
      {"5 HELP:CAPS", "0", 2},    // CE with CAPS lock
      {"5 CLR", "0", 2},          // AC
      {"5 CLR:KANA", "0", 2},     // AC with KANA lock
      {"5 CLR:SHIFT", "5", 1},    // SHIFT+CLR is not AC
      {"5 A \x1B", "5", 1},       // keys the calculator does not know
  };
  for (const auto& c : cases) {
    calc.Draw();
    backend.pause_steps = 0;
    RunKeys(std::string(c.keys) + " ROLLUP");
    EXPECT_EQ(Display(), c.shown) << c.keys;
    EXPECT_EQ(Flashes(), c.flashes) << c.keys;
  }
}

TEST_F(CalculatorTest, OverflowLockTakesOnlyClearAndLeaving) {
  calc.Draw();
  RunKeys("5 / 0 = ROLLUP");
  EXPECT_EQ(Display(), "E");
  backend.pause_steps = 0;
  RunKeys("3 . RET HELP + ROLLDOWN");
  EXPECT_EQ(Display(), "E") << "the lock holds after leaving and coming back";
  EXPECT_EQ(Flashes(), 0) << "ignored keys do not flash";
  RunKeys("CLR 4 ROLLUP");
  EXPECT_EQ(Flashes(), 2);
  EXPECT_EQ(Display(), "4");

  RunKeys("5 / 0 = ROLLUP");
  calc.Draw();
  EXPECT_EQ(Display(), "0") << "the next problem clears the lock";
  RunKeys("8 ROLLUP");
  EXPECT_EQ(Display(), "8");
}

TEST_F(CalculatorTest, MemoryCarriesOverToTheNextProblemWithoutItsMark) {
  calc.Draw();
  RunKeys("7 , ROLLUP");
  EXPECT_EQ(CellsText(m, 6, 64, 3), " M ");
  EXPECT_EQ(m.cell(64, 6).attr, 0x45);
  EXPECT_EQ(m.cell(66, 6).attr, 0x45);
  m.Cls();
  calc.Draw();
  EXPECT_EQ(CellsText(m, 6, 64, 3), "   ");
  RunKeys("5 + RET = ROLLUP");
  EXPECT_EQ(Display(), "12");
  RunKeys("CLR ROLLUP");
  EXPECT_EQ(CellsText(m, 6, 64, 3), "   ");
}

}  // namespace
}  // namespace calc
