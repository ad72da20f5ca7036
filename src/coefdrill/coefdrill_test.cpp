#include "coefdrill/coefdrill.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "runtime/sjis.h"

namespace coefdrill {
namespace {

// The drill with its problem open to the test.
class Probe : public CoefDrill {
 public:
  using CoefDrill::CoefDrill;
  const EquationProblem& problem() const { return problem_; }
};

// What the atom panel shows on one side: the number in each element's brackets ("-" for
// none), for the rows of the current problem.
std::string Shown(const pc98::Machine& m, int col, int rows) {
  std::string out;
  for (int r = 13; r < 13 + rows; ++r) {
    std::string sjis;
    for (int c = col; c < col + 6; ++c) {
      const pc98::TextCell& cell = m.cell(c, r);
      if (cell.part == pc98::TextCell::kLeft) {
        sjis += static_cast<char>(cell.code >> 8);
        sjis += static_cast<char>(cell.code & 0xFF);
      } else if (cell.part == pc98::TextCell::kSingle) {
        sjis += static_cast<char>(cell.code);
      }
    }
    std::string half;
    for (char ch : rt::ToHalfWidth(sjis)) {
      if (ch >= '0' && ch <= '9') half += ch;
    }
    out += (out.empty() ? "" : " ") + (half.empty() ? std::string("-") : half);
  }
  return out;
}

struct Seen {
  int MODE = 0, IMISS = 0, X = 0, MNO = 0;
  std::string left, right;
  long ms = 0;  // time the command took
};

// Runs the drill at 10:20:30 (equation 39, 1 ＣａＯ + 1 Ｈ2Ｏ → 1 Ｃａ（ＯＨ）2, elements Ｃａ,
// Ｏ, Ｈ) to its first problem screen, then the commands; what is seen after each of them.
std::vector<Seen> RunDrill(const std::vector<std::string>& commands) {
  std::string script = "idle\ntap SPACE\nidle\n";
  for (const std::string& c : commands) script += c + "\n";
  const Probe* probe = nullptr;
  std::vector<Seen> seen;
  uint64_t last_us = 0;
  int done = 0;
  pc98::Simulate(
      [&](pc98::Machine& m) {
        Probe d(m);
        probe = &d;
        d.MainLoop();
      },
      script, pc98::TimeOfDay{10, 20, 30}, nullptr,
      [&](pc98::Machine& m) {
        const uint64_t now = dynamic_cast<pc98::Headless&>(m.backend()).now_us();
        if (++done > 3) {
          const EquationProblem& p = probe->problem();
          seen.push_back({p.MODE, p.IMISS, p.X, p.MNO, Shown(m, 28, p.IG), Shown(m, 68, p.IG),
                          static_cast<long>((now - last_us) / 1000)});
        }
        last_us = now;
      });
  return seen;
}

TEST(AtomCountTable, HasTwoStatesAndShowsOnlyCompleteCounts) {
  enum Notice { kNo, kYes, kAny };
  struct Event {
    const char* command;
    int MODE;
    Notice notice;
    const char* left;  // nullptr: not looked at
    const char* right;
  };
  const std::vector<Event> events = {
      // Off: ROLL UP with a cell empty shows the notice, and the table stays off.
      {"tap ROLLUP", 0, kYes, "- - -", "- - -"},
      {"type 1", 0, kNo, "- - -", "- - -"},
      {"type 2", 0, kNo, "- - -", "- - -"},
      {"type 1", 0, kNo, "- - -", "- - -"},  // every cell filled: still no count while off
      // Every cell filled: counted and shown, the table goes on.
      {"tap ROLLUP", 1, kNo, "1 3 4", "1 2 2"},
      // On: DEL counts nothing; ROLL UP with the cell empty shows nothing at all.
      {"tap DEL", 1, kNo, "1 3 4", "1 2 2"},
      {"tap ROLLUP", 1, kNo, "1 3 4", "1 2 2"},
      // The digit that fills the last empty cell counts; so does every later digit.
      {"type 1", 1, kNo, "1 3 4", "1 2 2"},
      {"type 1", 1, kNo, "1 2 2", "1 2 2"},
      {"tap DEL", 1, kNo, "1 2 2", "1 2 2"},
      // ESC with a cell empty: the notice switches the table off, the totals stay shown.
      {"tap ESC", 0, kYes, "1 2 2", "1 2 2"},
      {"type 1", 0, kNo, "1 2 2", "1 2 2"},
      // The help page changes nothing; the redraw shows the last complete count.
      {"tap HELP", 0, kNo, nullptr, nullptr},
      {"tap ESC", 0, kNo, "1 2 2", "1 2 2"},
      {"tap ROLLUP", 1, kNo, "1 2 2", "1 2 2"},
      {"tap DEL", 1, kNo, "1 2 2", "1 2 2"},
      {"tap ROLLUP", 1, kNo, "1 2 2", "1 2 2"},  // quiet, but the totals are gone
      {"tap HELP", 1, kNo, nullptr, nullptr},
      {"tap ESC", 1, kNo, "- - -", "- - -"},  // so the redraw shows empty brackets
      {"type 1", 1, kNo, "1 2 2", "1 2 2"},
      {"tap ESC", 1, kAny, nullptr, nullptr},  // right: the new-problem prompt waits
      // A new problem starts with the table off.
      {"tap RETURN", 0, kNo, nullptr, nullptr},
  };
  std::vector<std::string> commands;
  for (const Event& e : events) commands.push_back(e.command);
  const std::vector<Seen> seen = RunDrill(commands);
  ASSERT_EQ(seen.size(), events.size());
  ASSERT_EQ(seen[0].MNO, 39);
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    const Seen& s = seen[i];
    const std::string at = "event " + std::to_string(i + 1) + " (" + e.command + ")";
    EXPECT_EQ(s.MODE, e.MODE) << at;
    EXPECT_EQ(s.IMISS, s.MODE) << at;
    if (e.notice != kAny) {
      EXPECT_EQ(s.ms >= 2000, e.notice == kYes) << at;
    }
    if (e.left != nullptr) {
      EXPECT_EQ(s.left, e.left) << at;
      EXPECT_EQ(s.right, e.right) << at;
    }
  }
  EXPECT_NE(seen.back().MNO, 39);
  EXPECT_EQ(seen.back().left.find_first_not_of("- "), std::string::npos);
}

TEST(CoefDrill, ComesBackFromTheHelpPageToTheSameProblemAnyNumberOfTimes) {
  // Two coefficients typed, and → from cell 3 wraps to cell 1; every visit brings the cursor
  // back to cell 1 all the same.
  std::vector<std::string> commands = {"type 12", "tap RIGHT"};
  for (int i = 0; i < 300; ++i) {
    commands.push_back("tap HELP");
    commands.push_back("tap ESC");
  }
  const std::vector<Seen> seen = RunDrill(commands);
  ASSERT_EQ(seen.size(), commands.size());
  EXPECT_EQ(seen[1].X, 1);  // the cells wrap from 3 to 1
  for (size_t i = 3; i < seen.size(); i += 2) {
    EXPECT_EQ(seen[i].MNO, 39);
    EXPECT_EQ(seen[i].X, 1);
  }
}

}  // namespace
}  // namespace coefdrill
