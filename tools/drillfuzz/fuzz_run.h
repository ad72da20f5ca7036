// One fuzz run: a drill on a fresh machine, driven by a seeded stream of key events in virtual
// time, with the robustness checks made each time the drill waits for the student again.
//
// Checks: the score never falls and reads as a plain number (digits and the score's suffix);
// a right answer worked out from the screen and graded with no other key in between is
// graded right (its fields turn green, or the drill's right-answer message shows) and scores
// the drill's points for each of its answers; a field graded right keeps its character and
// its green; the rows below the 20-row screen stay empty in the drill phase and no fault (nor
// a real-number fault) is reported; after every key the drill waits again within 60 s of
// virtual time; every ending shuts the screen down and returns 0; a storm of help (or
// calculator) visits leaves the heap in use and the stack depth at the waiting point where
// they were.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "right_answers.h"

namespace fuzz {

// Where a drill shows what the checks read on its screen (each drill's is in drill_views.h).
struct DrillView {
  int score_row = -1;  // -1: the drill shows no score
  int score_right_col = 79;
  std::string score_suffix = "点";  // what follows the score's digits (UTF-8)
  int message_row = 18;             // prompts and the quit question: not part of any field
  int points = 1;                   // the score's rise for each answer graded right
  // A message shown at its place (UTF-8); no text: none.
  struct Message {
    std::string text;
    int col = 0, row = 0;
  };
  // Shown when an answer is graded right, where right answers do not turn green.
  Message right_message;
  // The quit question on the problem screen, and the prompt for a new problem (after which
  // only RETURN goes on).
  Message quit_question, new_problem;
  // The text identifying the problem (or set) on the screen; empty when the screen shown is
  // not the problem screen (title, help, ion table, making a problem).
  std::function<std::string(const pc98::Machine&)> signature;
  // The problem number shown, 0 when none is.
  std::function<int(const pc98::Machine&)> problem_number;
  // The keys that answer the problem on the screen rightly; no keys when not known.
  std::function<RightAnswer(const pc98::Machine&)> right_answer;
  // The keys of one visit away from the problem screen and back.
  uint8_t visit_in = 0, visit_out = 0;
};

struct Violation {
  std::string drill;
  uint32_t seed = 0;
  uint64_t event = 0;
  std::string what;
};
std::ostream& operator<<(std::ostream& out, const Violation& v);

struct RunOptions {
  uint32_t seed = 1;
  uint64_t max_events = 20000;  // then the run is ended with f·1 and Y
  // Then the run is stopped where it stands, unended (0: never); its events are the first
  // ones of the run of its seed.
  uint64_t stop_after = 0;
  // Every event, numbered, when set; once the trace cannot be written (the stream has failed)
  // the run is stopped as at stop_after.
  std::ostream* trace = nullptr;
  int storms_per_10000 = 3;     // storms of visits among the events
  int answers_per_10000 = 800;  // right answers among the events, where the drill has them
  // Asked before each event: true ends the run early, as max_events does.
  std::function<bool()> time_up;
};

struct RunResult {
  // kAllDone: the hand-off after the last problem (or set), kMenu: after Y, kAbandoned: given
  // up after a failed check, kCutOff: stopped by stop_after or the trace.
  enum Ending { kAllDone, kMenu, kBreak, kAbandoned, kCutOff } ending = kAbandoned;
  uint64_t events = 0;
  uint64_t virtual_us = 0;
  int deepest = 0;  // the highest problem number seen (formdrill: sets seen)
  uint64_t visits = 0;
  uint64_t scores_read = 0;     // checks that found the score on the screen
  uint64_t right_cells = 0;     // cells graded right and watched from then on
  uint64_t answers_graded = 0;  // right answers typed and graded
  uint64_t answers_right = 0;   // of them, graded right and scored in full
  std::vector<Violation> violations;
  std::string screen;  // the screen dump at the first violation
};

// Runs `program` (a drill's main loop) until it ends or a check fails. The current directory
// must hold a MENU.EXE for the hand-off; the fuzzer never starts it.
RunResult FuzzRun(const std::string& drill, const std::function<void(pc98::Machine&)>& program,
                  const DrillView& view, const RunOptions& options);

}  // namespace fuzz
