// One fuzz run: a drill on a fresh machine, driven by a seeded stream of key events in virtual
// time, with the robustness checks made each time the drill waits for the student again.
//
// Checks: the score never falls; a field graded right keeps its character and its green; the
// rows below the 20-row screen stay empty in the drill phase and no fault (nor a real-number
// fault) is reported; after every key the drill waits again within 60 s of virtual time;
// every ending shuts the screen down and returns 0; a storm of help (or calculator) visits
// leaves the heap in use and the stack depth at the waiting point where they were.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace fuzz {

// Where a drill shows what the checks read on its screen.
struct DrillView {
  int score_row = -1;  // -1: the drill shows no score
  int score_right_col = 79;
  int message_row = 18;  // prompts and the quit question: not part of any field
  // The text identifying the problem (or set) on the screen; empty when the screen shown is
  // not the problem screen (title, help, ion table, making a problem).
  std::function<std::string(const pc98::Machine&)> signature;
  // The problem number shown, 0 when none is.
  std::function<int(const pc98::Machine&)> problem_number;
  // The keys that answer the problem on the screen rightly; empty when not known.
  std::function<std::vector<pc98::KeyStroke>(const pc98::Machine&)> right_answer;
  // The keys of one visit away from the problem screen and back.
  uint8_t visit_in = 0, visit_out = 0;
};
// The view of a drill by its name; a view with no signature for an unknown one.
DrillView ViewFor(const std::string& drill);

struct Violation {
  std::string drill;
  uint32_t seed = 0;
  uint64_t event = 0;
  std::string what;
};
std::ostream& operator<<(std::ostream& out, const Violation& v);

struct RunOptions {
  uint32_t seed = 1;
  uint64_t max_events = 20000;    // then the run is ended with f·1 and Y
  std::ostream* trace = nullptr;  // every event, numbered, when set
  int storms_per_10000 = 3;       // storms of visits among the events
  int answers_per_10000 = 800;    // right answers among the events, where the drill has them
  // Asked before each event: true ends the run early, as max_events does.
  std::function<bool()> time_up;
};

struct RunResult {
  // kAllDone: the hand-off after the last problem (or set), kMenu: after Y.
  enum Ending { kAllDone, kMenu, kBreak, kAbandoned } ending = kAbandoned;
  uint64_t events = 0;
  uint64_t virtual_us = 0;
  int deepest = 0;  // the highest problem number seen (formdrill: sets seen)
  uint64_t visits = 0;
  uint64_t scores_read = 0;  // checks that found the score on the screen
  uint64_t right_cells = 0;  // cells graded right and watched from then on
  std::vector<Violation> violations;
  std::string screen;  // the screen dump at the first violation
};

// Runs `program` (a drill's main loop) until it ends or a check fails. The current directory
// must hold a MENU.EXE for the hand-off; the fuzzer never starts it.
RunResult FuzzRun(const std::string& drill, const std::function<void(pc98::Machine&)>& program,
                  const DrillView& view, const RunOptions& options);

}  // namespace fuzz
