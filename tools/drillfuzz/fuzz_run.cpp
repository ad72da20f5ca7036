#include "fuzz_run.h"

#include <malloc.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "event_source.h"
#include "platform/headless/headless.h"
#include "runtime/fault.h"
#include "runtime/real.h"
#include "runtime/sjis.h"
#include "screen_reader.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the heap in use (its allocator does not feed mallinfo2); g++
// ships the runtime without the interface header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fuzz {
namespace {

using pc98::Machine;
using pc98::TextCell;
namespace key = pc98::key;

constexpr uint64_t kPollUs =
    1000;  // an empty poll: the student's time, as in the headless back end
constexpr uint64_t kStepUs = 100;
constexpr uint64_t kWaitAgainUs = 60ull * 1000 * 1000;
// Operations in a row with neither a wait nor a pause step: the drill spins.
constexpr uint64_t kSpinLimit = 50'000'000;
// Distinct stack depths at the waiting points of one run; a handful of waiting loops give a
// few dozen, a drill that recurses on every visit gives one more each time.
constexpr size_t kMaxWaitDepths = 64;
constexpr size_t kMaxStackDepth = 512 * 1024;
// Heap a storm of visits may leave over what it found, after its first few visits (texts
// converted once and kept).
constexpr size_t kStormHeapSlack = 4096;

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// FNV-1a of a drill's name: each drill gets its own stream of keys for the same seed.
uint32_t NameHash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// Thrown out of the back end to end a run where it stands: given up after a failed check, or
// cut off.
struct Abandon {
  RunResult::Ending ending = RunResult::kAbandoned;
};

FixedText Fixed(const DrillView::Message& message) {
  return {message.text, message.col, message.row};
}

// ------------------------------------------------------------ the back end and its checks

class FuzzBackend : public pc98::Backend {
 public:
  FuzzBackend(const std::string& drill, const DrillView& view, const RunOptions& options,
              RunResult& result)
      : drill_(drill),
        view_(view),
        options_(options),
        result_(result),
        events_(NameHash(drill) ^ options.seed, view.visit_in, view.visit_out,
                options.storms_per_10000, options.answers_per_10000),
        score_suffix_(CellCodes(rt::Sjis(view.score_suffix))),
        right_message_(Fixed(view.right_message)),
        quit_question_(Fixed(view.quit_question)),
        new_problem_(Fixed(view.new_problem)) {
    std::mt19937 clock(options.seed ^ 0x5EEDu);
    start_s_ = static_cast<long>(clock() % 86400);
  }

  void Pump(Machine& m, pc98::Wait wait) override {
    machine_ = &m;
    NoteBytesTaken(m);
    const bool idle = wait != pc98::Wait::kNone;
    if (idle) {
      busy_pumps_ = 0;
    } else if (++busy_pumps_ > kSpinLimit) {
      Fail("the drill neither waits nor pauses for " + std::to_string(kSpinLimit) + " operations");
    }
    bool fresh = idle;
    for (;;) {
      if (steps_.empty()) {
        if (!fresh) break;
        if (in_event_) EventDone(m);
        StartEvent();
        continue;
      }
      const Action a = steps_.front();
      if (a.gate == Action::kIdle) {
        if (!fresh) break;
        fresh = false;
      } else if (a.gate == Action::kAfter && now_us_ < last_step_us_ + a.delay_us) {
        break;
      }
      steps_.pop_front();
      Carry(m, a);
      last_step_us_ = key_us_ = now_us_;
      buffer_seen_ = m.buffer_size();
    }
    if (idle) now_us_ += kPollUs;
  }

  void PauseStep(Machine& m) override {
    now_us_ += kStepUs;
    NoteBytesTaken(m);
    // The right-answer message may be gone again by the time the drill waits.
    if (marked_ && !message_seen_) message_seen_ = right_message_.ShownOn(m);
    if (in_event_ && now_us_ - key_us_ > kWaitAgainUs && !ending_)
      Fail("not waiting for the student 60 s after a key of \"" + event_.what + "\"");
  }

  pc98::TimeOfDay Now() override {
    const long s = (start_s_ + static_cast<long>(now_us_ / 1000000)) % 86400;
    return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
  }

  bool RunProgram(const std::string&) override {
    menu_ = true;
    return true;
  }

  void OnFault(const std::string& what) {
    ending_ = true;
    Record(what);
  }
  // The drill's own ending has begun (the hand-off or a report): its keys end it.
  void Ending() { ending_ = true; }
  bool menu() const { return menu_; }
  uint64_t now_us() const { return now_us_; }
  void Record(const std::string& what) {
    result_.violations.push_back({drill_, options_.seed, result_.events, what});
    if (machine_ && result_.screen.empty()) result_.screen = pc98::ScreenText(*machine_);
  }

 private:
  // Each key counts from the moment the drill takes its byte (keys typed ahead wait their
  // turn in the buffer) or, for a key without a byte, from its press.
  void NoteBytesTaken(const Machine& m) {
    if (m.buffer_size() < buffer_seen_) key_us_ = now_us_;
    buffer_seen_ = m.buffer_size();
  }

  [[noreturn]] void Fail(const std::string& what) {
    Record(what);
    throw Abandon{};
  }

  void StartEvent() {
    const bool trace_failed = options_.trace && !*options_.trace;
    if ((options_.stop_after && result_.events >= options_.stop_after) || trace_failed)
      throw Abandon{RunResult::kCutOff};
    if (!end_from_ &&
        (result_.events >= options_.max_events || (options_.time_up && options_.time_up())))
      end_from_ = result_.events;
    const bool want_end = end_from_ != 0;
    if (want_end && result_.events >= end_from_ + 50)
      Fail("the drill does not end after f·1 and Y");
    std::function<RightAnswer()> right_answer;
    std::vector<uint8_t> locks_on;
    // No answer while the quit question waits: its keys would answer the question.
    if (view_.right_answer && machine_ && !ending_ && !quit_question_.ShownOn(*machine_)) {
      right_answer = [this] {
        // At the new-problem prompt (which the quit question may have blanked) only RETURN
        // goes on.
        if (at_prompt_) return RightAnswer{{{key::kReturn, false}}, 0, {}};
        RightAnswer answer = view_.right_answer(*machine_);
        // Bytes still waiting would be taken before the answer's keys: its grading is then
        // not the answer's alone.
        if (machine_->buffer_size() != 0) answer.graded = 0;
        return answer;
      };
      for (uint8_t lock : {key::kKana, key::kCaps})
        if (machine_->Locked(lock)) locks_on.push_back(lock);
    }
    event_ = events_.Next(held_, want_end, right_answer, locks_on);
    ++result_.events;
    in_event_ = true;
    if (options_.trace) *options_.trace << result_.events << ": " << event_.what << "\n";
    steps_.assign(event_.steps.begin(), event_.steps.end());
    storm_samples_.clear();
    marked_ = message_seen_ = false;
  }

  void Carry(Machine& m, const Action& a) {
    switch (a.op) {
      case Action::kPress: {
        m.KeyDown(a.code, pc98::KeyByte(a.code, m.modifiers()));
        if (std::find(held_.begin(), held_.end(), a.code) == held_.end()) held_.push_back(a.code);
        break;
      }
      case Action::kRelease:
        m.KeyUp(a.code);
        held_.erase(std::remove(held_.begin(), held_.end(), a.code), held_.end());
        break;
      case Action::kLock:
        m.SetLock(a.code, !m.Locked(a.code));
        break;
      case Action::kWait:
        break;
      case Action::kSample:
        storm_samples_.push_back({Depth(), HeapInUse()});
        ++result_.visits;
        break;
      case Action::kStormEnd:
        CheckStorm();
        break;
      case Action::kMark:
        marked_ = true;
        score_at_mark_ = Score(m).value_or(best_score_);
        break;
    }
  }

  size_t Depth() const {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return stack_base_ > here ? stack_base_ - here : 0;
  }

  void CheckStorm() {
    constexpr size_t kSettle = 5;
    if (storm_samples_.size() <= kSettle) return;
    size_t depth = 0, heap = 0;
    for (size_t i = 0; i < kSettle; ++i) {
      depth = std::max(depth, storm_samples_[i].depth);
      heap = std::max(heap, storm_samples_[i].heap);
    }
    for (size_t i = kSettle; i < storm_samples_.size(); ++i) {
      const auto& s = storm_samples_[i];
      if (s.depth > depth)
        Fail("visit " + std::to_string(i + 1) + " waits " + std::to_string(s.depth - depth) +
             " bytes deeper in the stack than the first visits");
      if (s.heap > heap + kStormHeapSlack)
        Fail("the heap in use grew by " + std::to_string(s.heap - heap) + " bytes over " +
             std::to_string(i + 1) + " visits");
    }
  }

  // The drill waits for the student again after the whole event: the checks.
  void EventDone(Machine& m) {
    in_event_ = false;
    if (ending_) return;
    const std::string sig = view_.signature ? view_.signature(m) : std::string();
    if (!sig.empty()) drill_phase_ = true;

    if (drill_phase_ && m.console_rows() == 20) {
      for (int r = 20; r < Machine::kRows; ++r)
        for (int c = 0; c < Machine::kColumns; ++c)
          if (m.cell(c, r).code != 0x20 || m.cell(c, r).part != TextCell::kSingle)
            Fail("written below the screen at column " + std::to_string(c) + ", row " +
                 std::to_string(r) + " after \"" + event_.what + "\"");
    }

    const size_t depth = Depth();
    if (depth > kMaxStackDepth)
      Fail("waiting " + std::to_string(depth) + " bytes deep in the stack");
    wait_depths_.insert(depth);
    if (wait_depths_.size() > kMaxWaitDepths)
      Fail("the drill waits at ever new stack depths (" + std::to_string(wait_depths_.size()) +
           " so far, now " + std::to_string(depth) + " bytes)");

    if (marked_) CheckAnswer(m);
    if (sig.empty()) return;
    if (view_.problem_number) result_.deepest = std::max(result_.deepest, view_.problem_number(m));

    if (const auto score = Score(m)) {
      if (*score < best_score_)
        Fail("the score fell from " + std::to_string(best_score_) + " to " +
             std::to_string(*score) + " after \"" + event_.what + "\"");
      best_score_ = *score;
      ++result_.scores_read;
    }

    if (sig != signature_) at_prompt_ = false;
    if (new_problem_.ShownOn(m)) at_prompt_ = true;
    if (sig != signature_) {
      signature_ = sig;
      ++problems_seen_;
      if (!view_.problem_number) result_.deepest = std::max(result_.deepest, problems_seen_);
      right_.clear();
      green_before_.clear();
      ForGreen(m, [&](int c, int r) { green_before_.insert({c, r}); });
      return;
    }
    for (const auto& [place, code] : right_) {
      const TextCell& now = m.cell(place.first, place.second);
      if (now.code != code || now.attr != kGreenText) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "a field graded right changed at column %d, row %d: %04X green became "
                      "%04X attribute %02X after \"",
                      place.first, place.second, code, now.code, now.attr);
        Fail(buf + event_.what + "\"");
      }
    }
    if (event_.grades) {
      ForGreen(m, [&](int c, int r) {
        if (!green_before_.count({c, r}) && m.cell(c, r).code != 0x20)
          if (right_.emplace(std::make_pair(c, r), m.cell(c, r).code).second) ++result_.right_cells;
      });
    }
  }

  // The score shown, when it is; a score that is not a plain number fails the run.
  std::optional<long> Score(const Machine& m) {
    if (view_.score_row < 0) return std::nullopt;
    const ScoreCells score = ReadScore(m, view_.score_row, view_.score_right_col, score_suffix_);
    if (!score.wrong.empty())
      Fail("the score cells read \"" + score.wrong + "\" after \"" + event_.what + "\"");
    if (!score.shown) return std::nullopt;
    return score.value;
  }

  // A right answer has been graded, by the event's last key: every field it typed shows its
  // text in green (or the right-answer message has shown), and the score rose by the drill's
  // points for each of its answers.
  void CheckAnswer(const Machine& m) {
    const RightAnswer& answer = event_.answer;
    ++result_.answers_graded;
    const std::string after = " after \"" + event_.what + "\"";
    for (const RightAnswer::Field& f : answer.fields) {
      int shown = 0, other = -1;
      for (int c = f.col; c < f.col + f.cols; ++c) {
        const TextCell& cell = m.cell(c, f.row);
        if (IsBlank(cell)) continue;
        ++shown;
        if (cell.attr != kGreenText && other < 0) other = c;
      }
      if (shown == 0 || other >= 0) {
        char buf[120];
        std::snprintf(buf, sizeof buf, "the field at column %d, row %d reads \"", f.col, f.row);
        std::string what = "a right answer was graded wrong: " + std::string(buf) +
                           CellsUtf8(m, f.col, f.col + f.cols - 1, f.row) + "\"";
        if (other >= 0) {
          std::snprintf(buf, sizeof buf, " (attribute %02X at column %d)",
                        m.cell(other, f.row).attr, other);
          what += buf;
        }
        Fail(what + after);
      }
    }
    if (!right_message_.empty() && !message_seen_ && !right_message_.ShownOn(m))
      Fail("a right answer was graded wrong: \"" + view_.right_message.text + "\" not shown" +
           after);
    const long expected = static_cast<long>(answer.graded) * view_.points;
    const auto score = Score(m);
    if (view_.score_row >= 0 && !score) Fail("no score shown after a right answer" + after);
    if (score && *score - score_at_mark_ != expected)
      Fail("a right answer scored " + std::to_string(*score - score_at_mark_) + " points, not " +
           std::to_string(expected) + " (" + std::to_string(answer.graded) +
           " graded, the score went from " + std::to_string(score_at_mark_) + " to " +
           std::to_string(*score) + ")" + after);
    ++result_.answers_right;
  }

  template <typename F>
  void ForGreen(const Machine& m, F f) {
    for (int r = 0; r < 20; ++r) {
      if (r == view_.message_row) continue;
      for (int c = 0; c < Machine::kColumns; ++c)
        if (m.cell(c, r).attr == kGreenText) f(c, r);
    }
  }

 public:
  uintptr_t stack_base_ = 0;

 private:
  struct Sample {
    size_t depth, heap;
  };
  const std::string& drill_;
  const DrillView& view_;
  const RunOptions& options_;
  RunResult& result_;
  EventSource events_;
  long start_s_ = 0;
  uint64_t now_us_ = 0, last_step_us_ = 0, busy_pumps_ = 0;
  uint64_t key_us_ = 0;  // when the drill last took a key
  int buffer_seen_ = 0;
  const Machine* machine_ = nullptr;
  uint64_t end_from_ = 0;  // the event from which the run is being ended
  std::deque<Action> steps_;
  Event event_;
  bool in_event_ = false, ending_ = false, menu_ = false, drill_phase_ = false;
  std::vector<uint8_t> held_;
  std::vector<Sample> storm_samples_;
  std::set<size_t> wait_depths_;
  long best_score_ = 0;
  const std::vector<uint16_t> score_suffix_;  // its characters' cell codes
  const FixedText right_message_, quit_question_, new_problem_;
  bool at_prompt_ = false;     // the new-problem prompt has shown on this problem
  bool marked_ = false;        // the event's right answer is typed, its grading key next
  bool message_seen_ = false;  // since then, the right-answer message has shown
  long score_at_mark_ = 0;
  std::string signature_;
  int problems_seen_ = 0;
  std::map<std::pair<int, int>, uint16_t> right_;
  std::set<std::pair<int, int>> green_before_;
};

// The machine with its real-number faults told to the fuzzer: a drill should never meet one.
class FuzzMachine : public Machine {
 public:
  FuzzMachine(FuzzBackend& backend) : Machine(backend), fuzz_(backend) {}
  void OnRealFault(rt::RealFault fault) override {
    fuzz_.Record(fault == rt::RealFault::kOverflow ? "real-number overflow reported (OV)"
                                                   : "real-number division by zero reported (/0)");
    Machine::OnRealFault(fault);
  }

 private:
  FuzzBackend& fuzz_;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const Violation& v) {
  return out << v.drill << " seed " << v.seed << " event " << v.event << ": " << v.what;
}

RunResult FuzzRun(const std::string& drill, const std::function<void(Machine&)>& program,
                  const DrillView& view, const RunOptions& options) {
  RunResult result;
  FuzzBackend backend(drill, view, options, result);
  FuzzMachine m(backend);
  backend.stack_base_ = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  bool broke = false, all_done = false;
  int rc = -1;
  try {
    rc = m.Run([&] {
      try {
        program(m);
      } catch (const rt::Fault& f) {
        backend.OnFault("fault " + std::to_string(f.number()) +
                        " reported: " + rt::Utf8(f.message()));
        throw;
      } catch (const pc98::BreakEnding&) {
        broke = true;
        backend.Ending();
        throw;
      } catch (const pc98::HandOffEnding&) {
        backend.Ending();
        for (int r = 0; r < m.console_rows(); ++r)
          if (Has(pc98::RowText(m, r), "終了しました。")) all_done = true;
        throw;
      }
    });
  } catch (const Abandon& a) {
    result.ending = a.ending;
    result.virtual_us = backend.now_us();
    return result;
  }
  result.virtual_us = backend.now_us();
  result.ending = !backend.menu() ? RunResult::kBreak
                  : all_done      ? RunResult::kAllDone
                                  : RunResult::kMenu;
  std::string wrong;
  if (rc != 0) wrong += " exit code " + std::to_string(rc) + ";";
  if (m.console_rows() != 25)
    wrong += " console left at " + std::to_string(m.console_rows()) + " rows;";
  if (!m.cursor_shown()) wrong += " cursor hidden;";
  if (!m.function_line_shown()) wrong += " function-key line off;";
  for (int r = 0; r < Machine::kRows && wrong.find("not cleared") == std::string::npos; ++r)
    for (int c = 0; c < Machine::kColumns; ++c)
      if (m.cell(c, r).code != 0x20) {
        wrong += " screen not cleared;";
        break;
      }
  if (!backend.menu() && !broke) wrong += " ended neither by the hand-off nor by the break;";
  if (!wrong.empty()) backend.Record("the ending did not shut down:" + wrong);
  return result;
}

}  // namespace fuzz
