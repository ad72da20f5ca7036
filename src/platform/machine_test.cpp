/*
 * Drives a Machine through key presses and prints and checks what it leaves in its cells,
 * attributes, key rows and key buffer. A backend stands between the machine and the outside: many
 * tests use NullBackend as it is, others override a callback to press a key in the middle of a
 * wait. A press of f1 or of a break key empties the buffer and leaves a request, which is acted on
 * later, at a checkpoint or in a pause. Run turns a fault or a break into a report on the screen.
 * The hand-off tests work on files in a scratch directory.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/fault.h"
#include "runtime/sjis.h"
#include "support/null_backend.h"
#include "support/scratch_dir.h"

namespace pc98 {
namespace {

using testing_support::NullBackend;

// The characters of `count` cells of a row from column `from`, as UTF-8.
std::string Cells(const Machine& m, int row, int from, int count) {
  // Gathers the Shift-JIS bytes first and converts them once at the end, because a double-byte
  // character can only be converted with both its bytes together.
  std::string s;
  for (int c = from; c < from + count; ++c) {
    const TextCell& cell = m.cell(c, row);
    // The left cell already holds both bytes of the character, so taking the right one too would
    // add it twice. A range that starts on a right half leaves that character out.
    if (cell.part == TextCell::kRight) continue;
    if (cell.part == TextCell::kSingle) {
      s += static_cast<char>(cell.code);
    } else {
      // High byte first, as Shift-JIS text is stored: code 89BBh adds 89h, then BBh.
      s += static_cast<char>(cell.code >> 8);
      s += static_cast<char>(cell.code & 0xFF);
    }
  }
  return rt::Utf8(s);
}

// `backend` has to stay declared before `m`: members are built in that order, and the machine is
// constructed with the backend. GoogleTest builds a new fixture for each test, so no keys or cells
// carry over.
class MachineTest : public ::testing::Test {
 protected:
  NullBackend backend;
  Machine m{backend};
  std::string Row(int row, int from = 0, int count = 80) { return Cells(m, row, from, count); }
};

TEST(TimeOfDayTest, ReadsHoursMinutesSecondsAndNothingElse) {
  struct Case {
    const char* text;
    int hours, minutes, seconds;
  };
  const Case good[] = {{"10:20:30", 10, 20, 30},
                       {"00:00:00", 0, 0, 0},
                       {"23:59:59", 23, 59, 59},
                       {"9:05:00", 9, 5, 0},
                       {"7:8:9", 7, 8, 9}};
  for (const Case& c : good) {
    const auto t = ParseTimeOfDay(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->hours, c.hours) << c.text;
    EXPECT_EQ(t->minutes, c.minutes) << c.text;
    EXPECT_EQ(t->seconds, c.seconds) << c.text;
  }
  // The refused texts mark the limits: exactly three fields of one or two digits, hours up to 23,
  // minutes and seconds up to 59, with no sign, no blank in front and nothing after the seconds.
  for (const char* bad :
       {"", "10:20", "24:00:00", "10:60:00", "10:20:60", "10:20:30x", "a:b:c", " 10:20:30",
        "+1:20:30", "-1:20:30", "010:20:30", "10:20:", "10::30", "10:20:30:40"})
    EXPECT_FALSE(ParseTimeOfDay(bad)) << '"' << bad << '"';
}

TEST_F(MachineTest, PrintsWithTheTextColourAndCellWidths) {
  m.SetConsoleRows(20);
  m.Color(6);
  m.Locate(10, 3);
  // The full-width letter takes columns 10 and 11, 'a' takes 12 and the half glyph 13, so the
  // position ends at 14.
  m.Print(rt::Sjis("Ａa") + rt::HalfGlyph('('));
  EXPECT_EQ(m.cell(10, 3).part, TextCell::kLeft);
  EXPECT_EQ(m.cell(11, 3).part, TextCell::kRight);
  EXPECT_EQ(m.cell(12, 3).code, 'a');
  EXPECT_EQ(m.cell(13, 3).part, TextCell::kHalf);
  EXPECT_EQ(m.col(), 14);
  // Colour 6 gives 6 * 32 + 1 = 193 (C1h), and both halves of the wide character must carry it.
  for (int c = 10; c < 14; ++c) EXPECT_EQ(m.cell(c, 3).attr, 6 * 32 + 1) << "column " << c;
}

TEST_F(MachineTest, OverwritingHalfADoubleByteCharacterBlanksItsOtherHalf) {
  m.Locate(0, 0);
  m.Print(rt::Sjis("漢"));
  // Column 1 is the right half of the character. Writing there must also clear column 0, or a left
  // half would stand without its partner.
  m.Locate(1, 0);
  m.Print("x");
  EXPECT_EQ(m.cell(0, 0).part, TextCell::kSingle);
  EXPECT_EQ(m.cell(0, 0).code, ' ');
  EXPECT_EQ(m.cell(1, 0).code, 'x');
}

TEST_F(MachineTest, LineBreaksScrollOnlyTheScrollArea) {
  m.SetConsoleRows(20);
  m.Locate(0, 0);
  m.Print("top");
  m.Locate(0, 19);
  m.Print("bottom");
  // Row 19 is the last of the 20 rows, so the break moves the text up by one row and leaves the
  // position on a blank row 19.
  m.NewLine();
  EXPECT_EQ(m.row(), 19);
  EXPECT_EQ(Row(18, 0, 6), "bottom");
  EXPECT_EQ(Row(19, 0, 6), "      ");
  // A text that fills its row leaves the position pending: nothing scrolls yet.
  m.Locate(70, 19);
  m.Print("0123456789");
  EXPECT_EQ(Row(18, 0, 6), "bottom");
  m.NewLine();  // the pending break and this one are the same line break
  // One scroll, not two: the digits went from row 19 to 18 and "bottom" from 18 to 17. Had the
  // pending break counted separately, they would be on rows 17 and 16.
  EXPECT_EQ(Row(18, 70, 10), "0123456789");
  EXPECT_EQ(Row(17, 0, 6), "bottom");
}

TEST_F(MachineTest, PaintAttrTouchesAttributesOnly) {
  m.Locate(25, 18);
  m.Print("prompt");
  // The row comes first here, while Locate and cell take the column first. The bar covers 26
  // cells, columns 25 to 50, so column 51 keeps its attribute.
  m.PaintAttr(18, 25, 26, 0xC7);
  EXPECT_EQ(Row(18, 25, 6), "prompt");
  for (int c = 25; c < 51; ++c) ASSERT_EQ(m.cell(c, 18).attr, 0xC7);
  EXPECT_EQ(m.cell(51, 18).attr, attr::ForColor(7));
  m.Locate(25, 18);
  m.Color(7);
  m.Print("prompt");  // printing again shows it plain white
  EXPECT_EQ(m.cell(25, 18).attr, 0xE1);
  // The six letters cover columns 25 to 30 only; the rest of the bar stays as painted.
  EXPECT_EQ(m.cell(31, 18).attr, 0xC7);
}

TEST_F(MachineTest, ABarPastTheEndOfItsRowGoesOnAtTheStartOfTheNext) {
  // Ten cells from column 75 are five on row 5 (75 to 79) and five on row 6 (0 to 4).
  m.PaintAttr(5, 75, 10, 0x45);
  for (int c = 75; c < 80; ++c) EXPECT_EQ(m.cell(c, 5).attr, 0x45) << "row 5, column " << c;
  for (int c = 0; c < 5; ++c) EXPECT_EQ(m.cell(c, 6).attr, 0x45) << "row 6, column " << c;
  EXPECT_EQ(m.cell(5, 6).attr, attr::ForColor(7));
  // One that would run off the plane is a fault and leaves every cell as it was.
  EXPECT_THROW(m.PaintAttr(24, 79, 2, 0x65), rt::Fault);
  // Row 24, column 79 is the last cell of the plane, so a bar of two has no place for its second
  // cell. The whole range has to be checked before the first write for this cell to stay
  // unchanged.
  EXPECT_EQ(m.cell(79, 24).attr, attr::ForColor(7));
}

TEST_F(MachineTest, LocateOutsideTheScreenIsAFault) {
  m.SetConsoleRows(20);
  // Rows and columns count from 0: with 20 console rows the last row is 19, and the last column is
  // 79.
  EXPECT_THROW(m.Locate(0, 20), rt::Fault);
  EXPECT_THROW(m.Locate(80, 0), rt::Fault);
}

// Holds the keys and sets the locks.
void Hold(Machine& m, const std::vector<uint8_t>& held, bool kana, bool caps) {
  // Nothing here releases the keys, so they all count as held together afterwards.
  for (uint8_t k : held) m.KeyDown(k, std::nullopt);
  m.SetLock(key::kKana, kana);
  m.SetLock(key::kCaps, caps);
}

// One reading of a key row. In `value` a bit is 0 while its key is held or its lock is on, so FFh
// means that nothing in the row is active.
struct RowCase {
  const char* what;
  std::vector<uint8_t> held;
  bool kana, caps;
  int row;
  uint8_t value;
};

// Each key or lock clears its own bit. In row E8h the right arrow clears 04h (FBh) and the KANA
// lock 20h (DFh), so both together read DBh. CAPS shows in row EAh instead, where it clears 80h:
// with the down arrow (FDh) that gives 7Dh.
TEST_F(MachineTest, KeyMatrixRowsReadWhatIsHeld) {
  const RowCase cases[] = {
      {"nothing", {}, false, false, 0xE8, 0xFF},
      {"right arrow", {key::kRight}, false, false, 0xE8, 0xFB},
      {"right arrow with KANA lock", {key::kRight}, true, false, 0xE8, 0xDB},
      {"SHIFT + right arrow", {key::kShift, key::kRight}, false, false, 0xE8, 0xBB},
      {"KANA lock alone", {}, true, false, 0xE8, 0xDF},
      {"down arrow with CAPS lock", {key::kDown}, false, true, 0xEA, 0x7D},
      {"down arrow with KANA lock", {key::kDown}, true, false, 0xEA, 0xFD},
      {"ESC", {key::kEsc}, false, false, 0xE9, 0x7F},
      {"SPACE", {key::kSpace}, false, false, 0xE9, 0xBF},
      {"ESC with SPACE", {key::kEsc, key::kSpace}, false, false, 0xE9, 0x3F},
      {"ROLL UP", {key::kRollUp}, false, false, 0xEB, 0xFE},
      {"ROLL UP with ROLL DOWN", {key::kRollUp, key::kRollDown}, false, false, 0xEB, 0xFC},
      {"RETURN", {key::kReturn}, false, false, 0xE1, 0x7F},
      {"RETURN with keypad 8", {key::kReturn, 0x43}, false, false, 0xE1, 0x7E},
      {"main keyboard 8", {key::Digit(8)}, false, false, 0xE7, 0xFE},
      {"main keyboard 9", {key::Digit(9)}, false, false, 0xE7, 0xFD},
      {"HELP with CAPS", {key::kHelp}, false, true, 0xEA, 0x77},
      {"BS", {key::kBs}, false, false, 0xEC, 0xFE},
      {"a letter is in no row the drills read", {key::Letter('A')}, false, false, 0xE8, 0xFF},
  };
  for (const auto& c : cases) {
    // A new machine for each case, since held keys and locks would otherwise add up from one case
    // to the next.
    NullBackend b;
    Machine mm(b);
    Hold(mm, c.held, c.kana, c.caps);
    EXPECT_EQ(mm.KeyMatrixRow(c.row), c.value) << c.what;
  }
}

// A second key spoils a test only if it shares the row: SHIFT sits beside the right arrow in row
// E8h, and SPACE beside ESC in E9h. The locks are tolerated, except that the test for the KANA
// lock itself wants no key next to it. ROLL UP and ROLL DOWN each satisfy their common test, but
// not both at once.
TEST_F(MachineTest, KeyTestsTakeAKeyAloneInItsRowOrBesideItsRowsLock) {
  const struct {
    const char* what;
    std::vector<uint8_t> held;
    bool kana, caps;
    KeyTest test;
    bool pressed;
  } cases[] = {
      {"right arrow", {key::kRight}, false, false, held::kRight, true},
      {"right arrow with KANA lock", {key::kRight}, true, false, held::kRight, true},
      {"SHIFT + right arrow", {key::kShift, key::kRight}, false, false, held::kRight, false},
      {"right arrow with CAPS lock", {key::kRight}, false, true, held::kRight, true},
      {"down arrow with CAPS lock", {key::kDown}, false, true, held::kDown, true},
      {"down arrow with KANA lock", {key::kDown}, true, false, held::kDown, true},
      {"ESC with KANA lock", {key::kEsc}, true, false, held::kEsc, true},
      {"ESC with SPACE", {key::kEsc, key::kSpace}, false, false, held::kEsc, false},
      {"ROLL DOWN", {key::kRollDown}, false, false, held::kRollUpOrDown, true},
      {"ROLL UP with ROLL DOWN",
       {key::kRollUp, key::kRollDown},
       false,
       false,
       held::kRollUpOrDown,
       false},
      {"KANA lock alone", {}, true, false, held::kKanaLock, true},
      {"KANA lock with DEL", {key::kDel}, true, false, held::kKanaLock, false},
      {"nothing held", {}, false, false, held::kReturn, false},
  };
  for (const auto& c : cases) {
    NullBackend b;
    Machine mm(b);
    Hold(mm, c.held, c.kana, c.caps);
    EXPECT_EQ(mm.Row(c.test), c.pressed) << c.what;
  }
}

TEST_F(MachineTest, BufferHoldsSixteenBytesAndDropsTheRest) {
  // Each press carries a different character, so the reads below show which ones were kept: 'a' to
  // 'p', the first 16 of the 20.
  for (int i = 0; i < 20; ++i) m.KeyDown(key::Letter('A'), static_cast<uint8_t>('a' + i));
  EXPECT_EQ(m.buffer_size(), 16);
  EXPECT_EQ(m.Inkey(), 'a');
  for (int i = 1; i < 16; ++i) m.Inkey();
  EXPECT_EQ(m.Inkey(), std::nullopt);
}

// The request and the running of the handler are separate: f1 only marks the event as pending, and
// a press during the handler marks it again without nesting a second run.
TEST_F(MachineTest, QuitEventRunsItsHandlerAtTheNextCheckpointOnce) {
  int runs = 0;
  m.ArmQuit([&] {
    ++runs;
    EXPECT_TRUE(m.quit_running());
    if (runs == 1) {
      // Five presses while the question waits count as one more question.
      for (int i = 0; i < 5; ++i) m.KeyDown(key::kF1, std::nullopt);
      m.Checkpoint();  // not taken again while running
      EXPECT_EQ(runs, 1);
    }
  });
  m.KeyDown(key::Letter('A'), 'a');
  m.KeyDown(key::kF1, std::nullopt);
  EXPECT_EQ(m.buffer_size(), 0) << "f1 empties the buffer";
  EXPECT_EQ(runs, 0) << "taken only at a checkpoint";
  m.Checkpoint();
  // A single outer checkpoint accounts for both runs: when the handler returns, the press made
  // meanwhile is still pending and is taken before Checkpoint returns. The second run presses
  // nothing, so it ends there.
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(m.quit_running());
  EXPECT_FALSE(m.quit_pending());
}

// Arming must not pick up an earlier press, or the handler would run at the first checkpoint for a
// key pressed before there was anything to ask.
TEST_F(MachineTest, AnF1PressedBeforeTheQuitEventIsArmedIsForgotten) {
  m.KeyDown(key::Letter('A'), 'a');
  m.KeyDown(key::kF1, std::nullopt);
  m.KeyUp(key::kF1);
  EXPECT_EQ(m.buffer_size(), 0) << "the press still empties the buffer";
  int runs = 0;
  m.ArmQuit([&] { ++runs; });
  m.Checkpoint();
  EXPECT_EQ(runs, 0);
  m.KeyDown(key::kF1, std::nullopt);
  m.Checkpoint();
  EXPECT_EQ(runs, 1) << "a press once it is armed";
}

// CTRL+C, which arrives as character 3, discards the 'a' typed before it. KeyDown itself returns
// normally; the exception comes from the checkpoint.
TEST_F(MachineTest, BreakRequestEndsTheProgramAtTheNextStep) {
  m.KeyDown(key::Letter('A'), 'a');
  m.KeyDown(key::kCtrl, std::nullopt);
  m.KeyDown(key::Letter('C'), 3);
  EXPECT_EQ(m.buffer_size(), 0);
  EXPECT_THROW(m.Checkpoint(), BreakEnding);
}

// The f1 comes at step 10 of 100. The handler returns, which declines the quit, and the pause must
// then run the 90 steps left: neither stop at 10 nor start again from 100.
TEST_F(MachineTest, PauseGoesOnAfterADeclinedQuitWithItsRemainingSteps) {
  bool asked = false;
  m.ArmQuit([&] { asked = true; });
  long steps_seen = 0;
  struct Counting : NullBackend {
    Machine* m = nullptr;
    long* seen = nullptr;
    void PauseStep(Machine&) override {
      if (++*seen == 10) m->KeyDown(key::kF1, std::nullopt);
    }
  } b;
  Machine mm(b);
  // The backend has to exist before the machine, so the pointer back to the machine can only be
  // set afterwards, and before Pause makes the first step.
  b.m = &mm;
  b.seen = &steps_seen;
  mm.ArmQuit([&] { asked = true; });
  mm.Pause(100);
  EXPECT_TRUE(asked);
  EXPECT_EQ(steps_seen, 100);
}

TEST_F(MachineTest, FaultReportAndBreakReportCharacterForCharacter) {
  // Presses a key on each poll, which answers the wait for a key that follows the report and lets
  // Run return.
  struct Keys : NullBackend {
    void Pump(Machine& mm, Wait w) override {
      if (w == Wait::kPoll) mm.KeyDown(key::kSpace, 0x20);
    }
  };
  {
    Keys b;
    Machine mm(b);
    int rc = mm.Run([&] {
      mm.SetConsoleRows(20);
      mm.Locate(3, 5);
      mm.Print("x");
      throw rt::Fault(53, rt::Sjis("ファイルが見つからない"));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(mm.console_rows(), 25) << "shut down";
    EXPECT_TRUE(mm.cursor_shown());
  }
  // The report itself, seen just before the key is taken.
  struct Snap : NullBackend {
    // Each poll appends eight rows, so entries 0 to 7 are the screen at the first poll, and the
    // index equals the screen row.
    std::vector<std::string> rows;
    void Pump(Machine& mm, Wait w) override {
      if (w != Wait::kPoll) return;
      for (int r = 0; r < 8; ++r) {
        // The blanks that fill each row are cut off below, so an empty row compares equal to "".
        std::string s = Cells(mm, r, 0, 40);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        rows.push_back(s);
      }
      mm.KeyDown(key::kSpace, 0x20);
    }
  };
  Snap fault;
  Machine fm(fault);
  fm.Run([&] {
    fm.SetConsoleRows(20);
    fm.Locate(3, 1);
    fm.Print("x");
    throw rt::Fault(53, rt::Sjis("ファイルが見つからない"));
  });
  ASSERT_GE(fault.rows.size(), 5u);
  // The "x" left the position in the middle of row 1, so the report starts on the next row instead
  // of running on behind it.
  EXPECT_EQ(fault.rows[1], "   x");
  EXPECT_EQ(fault.rows[2], "ERROR  53 :ファイルが見つからない");
  EXPECT_EQ(fault.rows[3], "");
  EXPECT_EQ(fault.rows[4], "どれかキーを押して下さい");

  Snap brk;
  Machine bm(brk);
  bm.Run([&] {
    bm.SetConsoleRows(20);
    bm.Locate(0, 1);
    // Here the position is at column 0, so the "^C" stands on row 1 itself. The pause gives the
    // break a step at which to take effect.
    bm.KeyDown(key::kStop, std::nullopt);
    bm.Pause(5);
  });
  ASSERT_GE(brk.rows.size(), 4u);
  EXPECT_EQ(brk.rows[1], "^C");
  EXPECT_EQ(brk.rows[2], "中断");
  EXPECT_EQ(brk.rows[3], "どれかキーを押して下さい");
}

// Makes a scratch directory the current one, since the program is looked for there only. The
// current directory belongs to the whole process, so TearDown restores it, and does so before
// `scratch_` is destroyed.
class HandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  testing_support::ScratchDir scratch_{"handoff"};
  std::filesystem::path old_;
};

TEST_F(HandOffTest, MissingMenuIsFault53) {
  NullBackend b;
  Machine m(b);
  try {
    m.HandOff();
    FAIL() << "HandOff returned";
  } catch (const rt::Fault& f) {
    EXPECT_EQ(f.number(), 53);
    EXPECT_EQ(rt::Utf8(f.message()), "ファイルが見つからない");
  }
}

// The started path has to keep the spelling found in the directory, because on a file system that
// tells case apart another spelling would name no file.
TEST_F(HandOffTest, FindsMenuIgnoringCaseAndRunsItAfterTheShutDown) {
  std::ofstream("menu.exe") << "#!/bin/sh\necho ran > ran.txt\n";
  ::chmod("menu.exe", 0755);
  // Begins like the program's name but is longer, so a comparison of whole names passes over it.
  std::filesystem::create_directory("MENU.EXE.d");
  NullBackend b;
  Machine m(b);
  EXPECT_EQ(m.Run([&] { m.HandOff(); }), 0);
  EXPECT_EQ(b.started, "./menu.exe");
  EXPECT_EQ(m.console_rows(), 25);
}

// `Real` leaves RunProgram alone, so the one in Backend really starts the script. The script
// writes its argument count, which is 0 because the argument list holds nothing but the path.
TEST_F(HandOffTest, TheDefaultRunnerStartsTheProgramWithoutAShell) {
  // The temporary stream closes at the end of the statement, so the script is complete before it
  // is started.
  std::ofstream("MENU.EXE") << "#!/bin/sh\necho \"$#\" > ran.txt\n";
  ::chmod("MENU.EXE", 0755);
  struct Real : Backend {
    void Pump(Machine&, Wait) override {}
    void PauseStep(Machine&) override {}
    TimeOfDay Now() override { return {}; }
  } b;
  Machine m(b);
  m.Run([&] { m.HandOff(); });
  // Can be read at once, because RunProgram waits for the program to end. Had the script not run,
  // `args` would stay empty and the comparison would fail.
  std::ifstream in("ran.txt");
  std::string args;
  in >> args;
  EXPECT_EQ(args, "0") << "an empty command tail";
}

}  // namespace
}  // namespace pc98
