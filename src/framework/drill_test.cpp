#include "framework/drill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/headless/headless.h"
#include "runtime/sjis.h"

namespace fw {
namespace {

// The draw with qtydrill's n = 41 over 39 entries: entry 1 takes the draws 0 and 1, entry 39
// every draw from 39 up.
TEST(PickDraw, RoundsAndClampsIntoThePool) {
  struct Case {
    double u;
    int n, mmax, entry;
  } cases[] = {
      {0.0, 41, 39, 1},
      {0.5 / 41 - 1e-6, 41, 39, 1},
      {1.5 / 41 - 1e-6, 41, 39, 1},
      {1.5 / 41 + 1e-6, 41, 39, 2},
      {38.5 / 41 + 1e-6, 41, 39, 39},
      {0.999999, 41, 39, 39},
      {80.5 / 90 + 1e-6, 90, 80, 80},
      {0.999999, 225, 225, 225},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PickDraw(Sng(c.u), c.n, c.mmax), c.entry) << "u=" << c.u << " n=" << c.n;
}

TEST(SearchDown, TakesTheFirstTakeableEntryBelowWithWrap) {
  const auto free_only = [](std::initializer_list<int> free) {
    return [free](int e) { return std::find(free.begin(), free.end(), e) != free.end(); };
  };
  EXPECT_EQ(SearchDown(5, 10, free_only({2, 5})), 5);
  EXPECT_EQ(SearchDown(4, 10, free_only({2, 5})), 2) << "goes down";
  EXPECT_EQ(SearchDown(1, 10, free_only({7})), 7) << "wraps from 1 to the last entry";
  EXPECT_EQ(SearchDown(3, 10, free_only({})), 0) << "a pool with nothing takeable";
}

// The smallest drill: no problems of its own, a pool of used flags, and its framework
// routines opened for the tests.
class BareDrill : public Drill {
 public:
  BareDrill(pc98::Machine& m, const DrillValues& v, int pool_size = 1)
      : Drill(m, v, {}), SUMI(static_cast<size_t>(pool_size) + 1, 0) {}
  void Confirm() { QuitConfirm(); }
  void Title() { TitleScreen(); }
  void Pick() { ProblemPick(); }
  void SetPhase(int p) { PPP = p; }
  Sng SeededDraw() {
    SeedFromClock();
    return rnd_.Next();
  }
  bool AnyLeft() const { return AnyTakeable(); }
  void ShowScore(double score) {
    TOKUTEN = score;
    ScoreDisplay();
  }
  int imon() const { return static_cast<int>(IMON.f()); }

  std::vector<int> SUMI;    // 0 free, 1 used; entry 0 unused
  std::vector<int> picked;  // every entry taken, in order

 protected:
  void LoadTables() override {}
  void MakeProblem() override {}
  void ProblemScreen() override {}
  Outcome AnswerLoop() override { return Outcome::kProblemFinished; }
  int PoolSize() const override { return static_cast<int>(SUMI.size()) - 1; }
  bool Takeable(int e) const override { return SUMI[static_cast<size_t>(e)] == 0; }
  void MarkUsed(int e) override { SUMI[static_cast<size_t>(e)] = 1; }
  void ClearProblemRecords() override {}
  void BuildPicked() override { picked.push_back(static_cast<int>(MNO.f())); }
};

// Runs `body` on a BareDrill over a 20-row screen, then waits for keys until the script ends.
pc98::SimResult RunBare(const DrillValues& v, int pool_size,
                        const std::function<void(pc98::Machine&, BareDrill&)>& body,
                        const std::string& script, pc98::TimeOfDay start = {}) {
  return pc98::Simulate(
      [&](pc98::Machine& m) {
        m.SetConsoleRows(20);
        BareDrill d(m, v, pool_size);
        body(m, d);
        for (;;) m.Inkey();
      },
      script, start);
}

// The values of a drill whose message row is not row 18.
DrillValues RowThreeValues() {
  DrillValues v;
  v.quit_drill_phase = Place{24, 3};
  v.quit_blanks = 70;
  v.message_row = 3;
  v.space_prompt_hi = 12;
  v.draws_per_call = 1;
  v.draw_extra = 10;
  v.all_done = {"全問終了しました。練習を終わります", {13, 3}, {38, 11, 4}, 0};
  return v;
}

// Row `row` of the last dump in a run's output, and its attribute bytes.
struct DumpedRow {
  std::string text, attrs;
};
DumpedRow LastDumpRow(const std::string& out, int row) {
  const size_t dump = out.rfind("--- dump");
  EXPECT_NE(dump, std::string::npos) << out;
  std::istringstream in(out.substr(dump));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const size_t attr_at = std::find(lines.begin(), lines.end(), "--- attr") - lines.begin();
  if (attr_at + 1 + static_cast<size_t>(row) >= lines.size()) return {};
  std::string text = lines[1 + static_cast<size_t>(row)];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return {text, lines[attr_at + 1 + static_cast<size_t>(row)]};
}
// `count` cells of one attribute byte, as a dump writes them.
std::string Attrs(int count, const char* hex) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string(i ? " " : "") + hex;
  return s;
}

TEST(QuitConfirm, YesKeysHandOverNoKeysGoBackEveryOtherKeyIsDropped) {
  enum Answer { kYes, kNo, kDropped };
  struct Case {
    const char* keys;
    Answer answer;
  } cases[] = {
      {"tap SHIFT Y", kYes},
      {"tap Y", kYes},
      {"lock KANA on\ntap Y", kYes},  // ﾝ
      {"tap SHIFT N", kNo},
      {"tap N", kNo},
      {"lock KANA on\ntap N", kNo},  // ﾐ
      {"tap ESC\ntap SPACE\ntap RETURN\ntype 5.\ntap DEL\ntap X", kDropped},
  };
  for (const Case& c : cases) {
    const DrillValues v = RowThreeValues();
    bool returned = false;
    const pc98::SimResult r = RunBare(
        v, 1,
        [&](pc98::Machine&, BareDrill& d) {
          d.SetPhase(1);
          d.Confirm();
          returned = true;
        },
        std::string("idle\n") + c.keys + "\nidle\ndump\n");
    const bool handed_over = r.menu || r.output.find("ERROR  53") != std::string::npos;
    const bool asking =
        LastDumpRow(r.output, 3).text.find("終了してよろしいですか（Ｙ／Ｎ）") != std::string::npos;
    EXPECT_EQ(handed_over, c.answer == kYes) << c.keys << "\n" << r.output;
    EXPECT_EQ(returned, c.answer == kNo) << c.keys;
    if (c.answer != kYes) {
      EXPECT_EQ(asking, c.answer == kDropped) << c.keys;
    }
  }
}

// During the title the question stands at (22,18) in every drill; afterwards on the drill's
// message row. Either way the drill's number of blanks goes first and again after N.
TEST(QuitConfirm, AsksOnRowEighteenDuringTheTitleAndOnTheMessageRowAfterIt) {
  const std::string question = "終了してよろしいですか（Ｙ／Ｎ）";
  struct Case {
    int phase, row, col;
  } cases[] = {{0, 18, 22}, {1, 3, 24}};
  for (const Case& c : cases) {
    const DrillValues v = RowThreeValues();
    std::string row_after;
    const pc98::SimResult r = RunBare(
        v, 1,
        [&](pc98::Machine& m, BareDrill& d) {
          d.SetPhase(c.phase);
          m.Locate(0, c.row);
          m.Print(std::string(80, 'x'));
          m.Locate(5, 10);
          d.Confirm();
          row_after = pc98::RowText(m, c.row);
        },
        "idle\ndump\ntap N\nidle\n");
    const DumpedRow asked = LastDumpRow(r.output, c.row);
    EXPECT_EQ(asked.text, std::string(static_cast<size_t>(c.col), ' ') + question +
                              std::string(static_cast<size_t>(70 - c.col - 32), ' ') + "xxxxxxxxxx")
        << "phase " << c.phase;
    EXPECT_EQ(asked.attrs.substr(static_cast<size_t>(c.col) * 3, 32 * 3 - 1), Attrs(32, "65"))
        << "magenta band over the question, phase " << c.phase;
    EXPECT_EQ(row_after, std::string(70, ' ') + "xxxxxxxxxx") << "phase " << c.phase;
  }
}

// SPACE with the KANA lock set: the whole screen gives way to the red message, which stays
// until the lock is released; with SHIFT held as well the row does not read DFh and the
// check lets the drill start at once.
TEST(TitleScreen, KanaLockMessageHoldsTheDrillUntilTheLockIsReleased) {
  const std::string message = "カナｋｅｙがセットしてあります。解除して下さい。";
  struct Case {
    const char* keys;
    bool held;
  } cases[] = {
      {"lock KANA on\ntap SPACE", true},
      {"lock KANA on\npress SHIFT\ntap SPACE", false},
      {"tap SPACE", false},
  };
  for (const Case& c : cases) {
    const DrillValues v = RowThreeValues();
    bool started = false;
    const pc98::SimResult r = RunBare(
        v, 1,
        [&](pc98::Machine&, BareDrill& d) {
          d.Title();
          started = true;
        },
        std::string("idle\n") + c.keys + "\nidle\ndump\nlock KANA off\nafter 5\n");
    EXPECT_TRUE(started) << c.keys;
    const DumpedRow row10 = LastDumpRow(r.output, 10), row18 = LastDumpRow(r.output, 18);
    if (c.held) {
      EXPECT_EQ(row10.text, std::string(16, ' ') + message);
      EXPECT_EQ(row10.attrs.substr(16 * 3, 48 * 3 - 1), Attrs(48, "45")) << "red band";
      EXPECT_EQ(row18.text, "") << "the prompt is cleared away";
    } else {
      EXPECT_EQ(row10.text, "") << c.keys;
      EXPECT_EQ(row18.text, std::string(25, ' ') + "スペ－スキ－を押して下さい") << c.keys;
      EXPECT_EQ(row18.attrs.substr(25 * 3, 26 * 3 - 1), Attrs(26, "C7")) << c.keys;
    }
  }
}

// The pick: the making notice, the count, and the entry taken by the draw and the search.
TEST(ProblemPick, ShowsTheNoticeAndTakesAnUnusedEntryOncePerProblem) {
  const DrillValues v = RowThreeValues();
  std::vector<int> picked;
  std::vector<int> imon;
  const pc98::SimResult r = RunBare(
      v, 8,
      [&](pc98::Machine&, BareDrill& d) {
        for (int i = 0; i < 8; ++i) {
          d.Pick();
          imon.push_back(d.imon());
        }
        picked = d.picked;
      },
      "idle\ndump\n", pc98::TimeOfDay{10, 20, 30});
  std::vector<int> sorted = picked;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "each entry exactly once";
  EXPECT_EQ(imon, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // All eight picks fall in the same second: the same draw, so each takes the free entry
  // next below the one before.
  for (size_t i = 1; i < picked.size(); ++i)
    EXPECT_EQ(picked[i], picked[i - 1] == 1 ? 8 : picked[i - 1] - 1) << "pick " << i + 1;
  const DumpedRow notice = LastDumpRow(r.output, 9);
  EXPECT_EQ(notice.text, std::string(30, ' ') + "問題を作成しています");
  EXPECT_EQ(notice.attrs.substr(30 * 3, 20 * 3 - 1), Attrs(20, "81")) << "green text";
}

// A pool with nothing left to take ends the drill as after its last problem instead of
// searching for ever; ten draws per call stop at the first that finds nothing.
TEST(ProblemPick, APoolWithNothingTakeableEndsTheDrillThroughAllDoneExit) {
  struct Case {
    int draws, pool, free;
  } cases[] = {{1, 5, 0}, {10, 12, 9}};
  for (const Case& c : cases) {
    DrillValues v = RowThreeValues();
    v.draws_per_call = c.draws;
    size_t taken = 0;
    const pc98::SimResult r = RunBare(
        v, c.pool,
        [&](pc98::Machine&, BareDrill& d) {
          for (int e = c.free + 1; e <= c.pool; ++e) d.SUMI[static_cast<size_t>(e)] = 1;
          try {
            d.Pick();
          } catch (...) {
            taken = d.picked.size();
            throw;
          }
        },
        "idle\ndump\n");
    EXPECT_EQ(taken, static_cast<size_t>(c.free)) << c.draws << " draws";
    EXPECT_EQ(LastDumpRow(r.output, 3).text,
              std::string(13, ' ') + "全問終了しました。練習を終わります")
        << c.draws << " draws";
  }
}

// The clock seed: hours + minutes + seconds, or the seconds alone; equal seeds, equal draws.
TEST(SeedFromClock, EqualSeedsByTheDrillsRuleGiveEqualDraws) {
  struct Case {
    bool with_sum;
    pc98::TimeOfDay a, b;
    bool same;
  } cases[] = {
      {true, {10, 20, 30}, {20, 10, 30}, true},
      {true, {10, 20, 30}, {11, 20, 30}, false},
      {false, {10, 20, 30}, {11, 5, 30}, true},
      {false, {10, 20, 30}, {10, 20, 31}, false},
  };
  for (const Case& c : cases) {
    DrillValues v = RowThreeValues();
    v.seed_with_sum = c.with_sum;
    Sng draws[2];
    for (int i = 0; i < 2; ++i)
      RunBare(
          v, 1, [&](pc98::Machine&, BareDrill& d) { draws[i] = d.SeededDraw(); }, "idle\n",
          i == 0 ? c.a : c.b);
    EXPECT_EQ(draws[0] == draws[1], c.same)
        << (c.with_sum ? "sum" : "seconds") << " at " << c.a.hours << ":" << c.a.minutes << ":"
        << c.a.seconds << " and " << c.b.hours << ":" << c.b.minutes << ":" << c.b.seconds;
  }
}

TEST(AnyTakeable, LooksAtTheWholePool) {
  const DrillValues v = RowThreeValues();
  RunBare(
      v, 3,
      [&](pc98::Machine&, BareDrill& d) {
        EXPECT_TRUE(d.AnyLeft());
        d.SUMI = {0, 1, 1, 0};
        EXPECT_TRUE(d.AnyLeft()) << "the last entry is free";
        d.SUMI = {0, 1, 1, 1};
        EXPECT_FALSE(d.AnyLeft());
      },
      "idle\n");
}

TEST(ScoreDisplay, RightAlignsTheScoreOnItsBandAndKeepsTheSignOfANegativeOne) {
  DrillValues v = RowThreeValues();
  v.score_right_col = 79;
  v.score_row = 3;
  v.score_suffix = "　点";
  struct Case {
    double score;
    const char* text;  // the end of row 3
    int cells;         // of the yellow reversed band
  } cases[] = {
      {2, "２　点", 6},
      {24, "２４　点", 8},
      {-2, "－２　点", 8},
      {-24, "－２４　点", 10},
  };
  for (const Case& c : cases) {
    const pc98::SimResult r = RunBare(
        v, 1, [&](pc98::Machine&, BareDrill& d) { d.ShowScore(c.score); }, "dump\n");
    const DumpedRow row = LastDumpRow(r.output, 3);
    EXPECT_TRUE(row.text.ends_with(c.text)) << c.score << ": " << row.text;
    EXPECT_TRUE(row.attrs.ends_with("E1 " + Attrs(c.cells, "C5"))) << c.score << ": " << row.attrs;
  }
}

TEST(QuitConfirm, DeclinedPutsBackAPositionJustPastAFullRow) {
  DrillValues v;
  v.quit_drill_phase = Place{24, 2};
  v.quit_blanks = 70;
  v.message_row = 2;
  int col_after = -1, color_after = -1;
  const pc98::SimResult r = pc98::Simulate(
      [&](pc98::Machine& m) {
        BareDrill d(m, v);
        d.SetPhase(1);
        m.SetConsoleRows(20);
        m.Color(6);
        m.Locate(76, 2);
        m.Print("9999");  // ends at column 79, as the score of the message row does
        d.Confirm();
        col_after = m.col();
        color_after = m.text_color();
        m.Print("x");  // goes on at the start of the next row
        for (;;) m.Inkey();
      },
      "tap N\ndump\n");
  EXPECT_EQ(col_after, 80);
  EXPECT_EQ(color_after, 6);
  EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nx   "), std::string::npos) << r.output;
}

}  // namespace
}  // namespace fw
