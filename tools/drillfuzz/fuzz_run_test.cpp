// The fuzzer's checks against small programs that break one promise each, and one that keeps
// them all.
#include "fuzz_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "drill_views.h"
#include "drillsim/drill_list.h"
#include "platform/headless/headless.h"
#include "runtime/fault.h"
#include "runtime/sjis.h"
#include "support/scratch_dir.h"

namespace fuzz {
namespace {

using pc98::Machine;
namespace key = pc98::key;

constexpr uint8_t kHelpByte = 0x01, kEscByte = 0x1B, kReturnByte = 0x0D;

constexpr const char* kQuitQuestion = "終了してよろしいですか（Ｙ／Ｎ）";

// The screen the checks read: always the problem screen, the score on row 0 ending at column
// 79, the message row 19 with the quit question at its start, HELP and ESC for a visit.
DrillView TestView() {
  DrillView v;
  v.score_row = 0;
  v.score_right_col = 79;
  v.message_row = 19;
  v.quit_question = {kQuitQuestion, 0, 19};
  v.signature = [](const Machine&) { return std::string("problem"); };
  v.visit_in = key::kHelp;
  v.visit_out = key::kEsc;
  return v;
}

// The field of the grading test drill: one digit at column 10 of row 5; 7 and ESC answer it
// rightly, for 2 points.
constexpr int kFieldCol = 10, kFieldRow = 5, kPoints = 2;

// The test screen with the grading drill's field and its problem's head on row 3.
DrillView GradingView() {
  DrillView v = TestView();
  v.points = kPoints;
  v.signature = [](const Machine& m) { return pc98::RowText(m, 3); };
  v.right_answer = [](const Machine& m) {
    const pc98::TextCell& field = m.cell(kFieldCol, kFieldRow);
    if (field.attr == kGreenText && field.code != 0x20)
      return RightAnswer{{{key::kReturn, false}}, 0, {}};
    return RightAnswer{
        {{key::Digit(7), false}, {key::kEsc, false}}, 1, {{kFieldCol, kFieldRow, 1}}};
  };
  return v;
}

// A minimal drill: a quit confirmation on f·1 and a loop handing every byte to `on_byte`.
struct TestDrill {
  Machine& m;
  int score = 0;
  int bytes = 0;
  // The grading drill's problem and entry.
  int problem = 0;
  char entry = ' ';
  bool solved = false;

  // The score right-aligned at column 79 of row 0, a minus before it below zero.
  void ShowScore() {
    static const char* const kDigits[] = {"０", "１", "２", "３", "４",
                                          "５", "６", "７", "８", "９"};
    std::string text = score < 0 ? "－" : "";
    for (char c : std::to_string(std::abs(score))) text += kDigits[c - '0'];
    text = rt::Sjis(text + "点");
    m.Color(7);
    m.Locate(60, 0);
    m.Print(std::string(20, ' '));
    m.Locate(80 - static_cast<int>(text.size()), 0);
    m.Print(text);
  }
  uint8_t WaitKey() {
    for (;;)
      if (auto b = m.Inkey()) return *b;
  }
  void Serve(const std::function<void(TestDrill&, uint8_t)>& on_byte) {
    m.ArmQuit([this] {
      const pc98::TextState text = m.SaveText();
      m.Locate(0, 19);
      m.Print(rt::Sjis(kQuitQuestion));
      for (;;) {
        const uint8_t b = WaitKey();
        if (b == 'Y' || b == 'y' || b == 0xDD) m.HandOff();
        if (b == 'N' || b == 'n' || b == 0xD0) break;
      }
      m.Locate(0, 19);
      m.Print(std::string(32, ' '));
      m.RestoreText(text);
    });
    m.SetConsoleRows(20);
    ShowScore();
    for (;;) {
      const uint8_t b = WaitKey();
      ++bytes;
      on_byte(*this, b);
    }
  }
};

// How the grading drill grades and scores; the defaults keep every promise.
struct Grading {
  int start_score = 0;
  int right_points = kPoints, wrong_points = 0;
  bool judges_right = true;  // false: every entry is graded wrong
};

// The grading drill: a digit is the field's entry, ESC grades it (right in green, wrong in
// red, each scored), RETURN after a right answer starts the next problem.
std::function<void(TestDrill&, uint8_t)> Grader(Grading g) {
  return [g](TestDrill& d, uint8_t b) {
    if (d.problem == 0) {
      d.problem = 1;
      d.score = g.start_score;
      d.ShowScore();
    }
    if (d.solved) {
      if (b != kReturnByte) return;
      d.solved = false;
      d.entry = ' ';
      ++d.problem;
    }
    if (b >= '0' && b <= '9') d.entry = static_cast<char>(b);
    const bool grade = b == kEscByte;
    const bool right = grade && g.judges_right && d.entry == '7';
    d.m.Color(!grade ? 7 : right ? 4 : 2);
    d.m.Locate(kFieldCol, kFieldRow);
    d.m.Print(std::string(1, d.entry));
    d.m.Color(7);
    d.m.Locate(0, 3);
    d.m.Print("problem " + std::to_string(d.problem));
    if (!grade) return;
    d.score += right ? g.right_points : g.wrong_points;
    d.ShowScore();
    d.solved = right;
  };
}

// A help screen that is left by starting the problem's loop again inside it.
void RecurseOnHelp(TestDrill& d, uint8_t b) {
  if (b == kHelpByte) d.Serve(RecurseOnHelp);
}

std::function<void(Machine&)> Program(std::function<void(TestDrill&, uint8_t)> on_byte) {
  return [on_byte](Machine& m) {
    TestDrill d{m};
    d.Serve(on_byte);
  };
}

// Runs in a directory of its own with a MENU.EXE for the hand-off.
class FuzzRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::ofstream(scratch_ / "MENU.EXE") << "";
    std::filesystem::current_path(scratch_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  testing_support::ScratchDir scratch_{"fuzz_run_test"};
  std::filesystem::path old_;
};

TEST_F(FuzzRunTest, EachBrokenPromiseIsReportedWithItsSeed) {
  struct Case {
    const char* name;
    std::function<void(TestDrill&, uint8_t)> on_byte;
    const char* expected;
    DrillView view = TestView();
  };
  std::vector<uint8_t> kept;  // what the leaking program holds on to
  const Case cases[] = {
      {"score falls",
       [](TestDrill& d, uint8_t) {
         d.score = d.bytes < 20 ? d.bytes : 3;
         d.ShowScore();
       },
       "the score fell from"},
      {"long pause after a key",
       [](TestDrill& d, uint8_t) {
         if (d.bytes == 30) d.m.Pause(61 * 10000);
       },
       "not waiting for the student 60 s after"},
      {"right field changes",
       [](TestDrill& d, uint8_t b) {
         d.m.Locate(10, 5);
         d.m.Color(b == kEscByte ? 4 : 7);
         d.m.Print("12.5");
       },
       "a field graded right changed at column 10, row 5"},
      {"written below the screen",
       [](TestDrill& d, uint8_t) {
         if (d.bytes != 40) return;
         d.m.SetConsoleRows(25);
         d.m.Locate(3, 22);
         d.m.Print("x");
         d.m.SetConsoleRows(20);
       },
       "written below the screen at column 3, row 22"},
      {"fault",
       [](TestDrill& d, uint8_t) {
         if (d.bytes == 50) rt::RaiseFault(rt::kFaultSubscript);
       },
       "fault 9 reported"},
      {"heap grows with visits",
       [&kept](TestDrill&, uint8_t b) {
         if (b == kHelpByte) kept.insert(kept.end(), 256, 0);
       },
       "the heap in use grew"},
      {"stack grows with visits", RecurseOnHelp, "deeper in the stack"},
      {"grading always wrong", Grader({.judges_right = false}),
       "a right answer was graded wrong: the field at column 10, row 5 reads \"7\"", GradingView()},
      {"points taken away", Grader({.start_score = 100, .right_points = -kPoints}),
       "a right answer scored -2 points, not 2", GradingView()},
      {"too few points", Grader({.right_points = 1}), "a right answer scored 1 points, not 2",
       GradingView()},
      {"negative score", Grader({.right_points = -kPoints}), "the score cells read \"－２点\"",
       GradingView()},
      {"a letter in the score",
       [](TestDrill& d, uint8_t) {
         if (d.bytes == 40) {
           d.m.Locate(74, 0);
           d.m.Print(rt::Sjis("１Ａ点"));
         }
       },
       "the score cells read \"１Ａ点\""},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.seed = 7;
    o.max_events = 5000;
    o.storms_per_10000 = 500;
    const RunResult r = FuzzRun("test", Program(c.on_byte), c.view, o);
    ASSERT_FALSE(r.violations.empty()) << c.name << ": nothing reported";
    const Violation& v = r.violations.front();
    EXPECT_NE(v.what.find(c.expected), std::string::npos) << c.name << ": " << v.what;
    EXPECT_EQ(v.seed, 7u) << c.name;
    EXPECT_GT(v.event, 0u) << c.name;
  }
}

TEST_F(FuzzRunTest, AProgramThatKeepsItsPromisesEndsCleanly) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    RunOptions o;
    o.seed = seed;
    o.max_events = 2000;
    o.storms_per_10000 = 100;
    const RunResult r = FuzzRun("test", Program([](TestDrill& d, uint8_t b) {
                                  if (b >= '0' && b <= '9') ++d.score;
                                  d.ShowScore();
                                }),
                                TestView(), o);
    ASSERT_TRUE(r.violations.empty()) << "seed " << seed << ": " << r.violations.front();
    EXPECT_NE(r.ending, RunResult::kAbandoned) << "seed " << seed;
  }
}

// A stream that takes `room` bytes, then fails.
struct LimitedBuf : std::streambuf {
  explicit LimitedBuf(size_t room) : room(room) {}
  int overflow(int c) override {
    if (c == traits_type::eof() || text.size() == room) return traits_type::eof();
    text += static_cast<char>(c);
    return c;
  }
  size_t room;
  std::string text;
};

// A run stopped at a number of events, or by a trace that can no longer be written, stops
// where it stands, its events the first ones of the full run of its seed; a run that ends in
// its last event ends as it would have.
TEST_F(FuzzRunTest, ARunStoppedEarlyIsTheStartOfTheFullRunOfItsSeed) {
  const auto program = Program([](TestDrill& d, uint8_t) { d.ShowScore(); });
  auto options = [](std::ostream& trace) {
    RunOptions o;
    o.seed = 3;
    o.trace = &trace;
    return o;
  };
  std::ostringstream full_trace;
  const RunResult full = FuzzRun("test", program, TestView(), options(full_trace));
  ASSERT_TRUE(full.violations.empty()) << full.violations.front();
  ASSERT_GT(full.events, 40u);
  // The end of the full run's first `lines` lines of trace.
  auto lines_end = [&](uint64_t lines) {
    size_t end = 0;
    for (uint64_t i = 0; i < lines; ++i) end = full_trace.str().find('\n', end) + 1;
    return end;
  };
  const struct {
    const char* name;
    uint64_t stop_after;
    size_t trace_room;  // the bytes of trace written before writing fails
    uint64_t events;
    RunResult::Ending ending;
  } cases[] = {
      {"stopped at 37 events", 37, SIZE_MAX, 37, RunResult::kCutOff},
      {"stopped at its last event", full.events, SIZE_MAX, full.events, full.ending},
      // The sixth event's line fails: the run stops before the seventh.
      {"a trace that fails", 0, lines_end(5) + 3, 6, RunResult::kCutOff},
  };
  for (const auto& c : cases) {
    LimitedBuf buf(c.trace_room);
    std::ostream trace(&buf);
    RunOptions o = options(trace);
    o.stop_after = c.stop_after;
    const RunResult r = FuzzRun("test", program, TestView(), o);
    EXPECT_TRUE(r.violations.empty()) << c.name << ": " << r.violations.front();
    EXPECT_EQ(r.events, c.events) << c.name;
    EXPECT_EQ(r.ending, c.ending) << c.name;
    // The same events as the full run's, as far as the trace took them.
    EXPECT_EQ(buf.text, full_trace.str().substr(0, std::min(lines_end(r.events), c.trace_room)))
        << c.name;
  }
}

TEST_F(FuzzRunTest, RightAnswersGradedRightAreCounted) {
  uint64_t graded = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    RunOptions o;
    o.seed = seed;
    o.max_events = 2000;
    const RunResult r = FuzzRun("test", Program(Grader({})), GradingView(), o);
    ASSERT_TRUE(r.violations.empty()) << "seed " << seed << ": " << r.violations.front();
    EXPECT_EQ(r.answers_right, r.answers_graded) << "seed " << seed;
    graded += r.answers_graded;
  }
  EXPECT_GT(graded, 100u);
}

// Short runs with no storms in which half the events are right answers where one is known.
RunOptions AnswersFirst(uint32_t seed) {
  RunOptions o;
  o.seed = seed;
  o.max_events = 400;
  o.storms_per_10000 = 0;
  o.answers_per_10000 = 5000;
  return o;
}

// The answers worked out from the screens: if a drill's screen changes so that they no longer
// come out right, the long runs would silently stay on the first problems.
TEST_F(FuzzRunTest, TheRightAnswersTakeEveryDrillPastItsFirstProblem) {
  for (const auto& d : drills::AllDrills()) {
    // A few runs, as one of them may be quit early by its random keys.
    int deepest = 0;
    uint64_t graded = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      const RunOptions o = AnswersFirst(seed);
      const RunResult r = FuzzRun(
          d.name, [&](Machine& m) { d.make(m)->MainLoop(); }, ViewFor(d), o);
      EXPECT_TRUE(r.violations.empty()) << r.violations.front();
      deepest = std::max(deepest, r.deepest);
      graded += r.answers_graded;
    }
    EXPECT_GE(deepest, 2) << d.name;
    EXPECT_GT(graded, 0u) << d.name << ": no right answer was graded";
  }
}

// The fuzzer takes a drill's places from the drill: a qtydrill whose quantity table stands a
// row lower is still answered right through its places, and the view of the standard places
// no longer finds the given cell on its screen.
TEST_F(FuzzRunTest, AMovedFieldIsAnsweredRightThroughTheDrillsPlaces) {
  qtydrill::QtyPlaces moved = qtydrill::StandardPlaces();
  ++moved.header_row;
  const auto program = [&moved](Machine& m) { qtydrill::QtyDrill(m, moved).MainLoop(); };
  struct Case {
    const char* name;
    DrillView view;
    bool answers;
  };
  const Case cases[] = {
      {"the view of the moved places", QtyViewAt(qtydrill::QtyValues(), moved), true},
      {"the view of the standard places",
       QtyViewAt(qtydrill::QtyValues(), qtydrill::StandardPlaces()), false},
  };
  for (const Case& c : cases) {
    int deepest = 0;
    uint64_t graded = 0, right = 0;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      const RunOptions o = AnswersFirst(seed);
      const RunResult r = FuzzRun("qtydrill", program, c.view, o);
      EXPECT_TRUE(r.violations.empty()) << c.name << ": " << r.violations.front();
      deepest = std::max(deepest, r.deepest);
      graded += r.answers_graded;
      right += r.answers_right;
    }
    if (c.answers) {
      EXPECT_GT(right, 0u) << c.name << ": no right answer was graded right";
      EXPECT_EQ(right, graded) << c.name;
      EXPECT_GE(deepest, 2) << c.name;
    } else {
      EXPECT_EQ(graded, 0u) << c.name << ": answered a table it should not find";
    }
  }
}

TEST(DrillViewsTest, ADrillWithoutAViewIsAnErrorNamingTheDrillAndWhatToAdd) {
  const fw::DrillEntry& known = drills::AllDrills().front();
  const struct {
    fw::DrillEntry drill;
    std::vector<std::string> named;
  } cases[] = {
      {{"not a drill", known.make, known.values},
       {"\"not a drill\"", "tools/drillfuzz/not a drill_view.cpp", "FUZZ_DEFINE_VIEW"}},
      {{known.name, known.make}, {std::string("\"") + known.name + "\"", "FW_DEFINE_DRILL"}},
  };
  for (const auto& c : cases) {
    try {
      ViewFor(c.drill);
      ADD_FAILURE() << c.drill.name << ": a view was made";
    } catch (const NoView& e) {
      const std::string what = e.what();
      for (const std::string& part : c.named)
        EXPECT_NE(what.find(part), std::string::npos) << part << " not in: " << what;
    }
  }
}

}  // namespace
}  // namespace fuzz
