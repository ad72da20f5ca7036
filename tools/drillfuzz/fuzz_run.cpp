#include "fuzz_run.h"

#include <malloc.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/headless/headless.h"
#include "right_answers.h"
#include "runtime/fault.h"
#include "runtime/real.h"
#include "runtime/sjis.h"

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

// Thrown out of the back end to give a run up after a failed check.
struct Abandon {};

// ------------------------------------------------------------ screen reading

std::string Row(const Machine& m, int row) { return pc98::RowText(m, row); }

// The score as the screen shows it: the cells ending at column `right` of `row` with the
// score's suffix, and left of it, in the suffix's attribute up to a blank, its digits.
// The cell code of each character of a Shift-JIS text: a single byte as itself, a double-byte
// character as its two bytes (lead byte high).
std::vector<uint16_t> CellCodes(std::string_view sjis) {
  std::vector<uint16_t> codes;
  for (const std::string& ch : rt::Chars(sjis)) {
    uint16_t code = static_cast<uint8_t>(ch[0]);
    if (ch.size() == 2) code = static_cast<uint16_t>(code << 8 | static_cast<uint8_t>(ch[1]));
    codes.push_back(code);
  }
  return codes;
}

struct ScoreCells {
  bool shown = false;  // the suffix is there
  long value = 0;
  std::string wrong;  // the cells (UTF-8) when they hold anything but full-width digits
};

bool IsBlank(const TextCell& c) {
  return (c.part == TextCell::kSingle && c.code == 0x20) || c.code == 0x8140;
}
bool IsSign(const TextCell& c) {
  return (c.part == TextCell::kSingle && (c.code == '-' || c.code == '+')) || c.code == 0x817B ||
         c.code == 0x817C;  // ＋ －
}

// The code of the character whose last cell is at `col` of `row`; `col` moves to its first
// cell.
uint16_t CharEndingAt(const Machine& m, int& col, int row) {
  const TextCell& c = m.cell(col, row);
  if (c.part == TextCell::kRight && col > 0) --col;
  return c.code;
}

std::string CellsUtf8(const Machine& m, int from, int to, int row) {
  return rt::Utf8(CellsText(m, from, row, to - from + 1));
}

// `suffix`: the suffix's characters as CellCodes gives them.
ScoreCells ReadScore(const Machine& m, int row, int right, const std::vector<uint16_t>& suffix) {
  ScoreCells score;
  // The suffix, last character first.
  int col = right;
  for (auto code = suffix.rbegin(); code != suffix.rend(); ++code) {
    if (col < 0 || m.cell(col, row).code != *code) return score;
    CharEndingAt(m, col, row);
    --col;
  }
  score.shown = true;
  const uint8_t attr = m.cell(right, row).attr;
  int digits = 0;
  long scale = 1;  // of the next digit, read right to left
  bool plain = true;
  while (col >= 0 && m.cell(col, row).attr == attr && !IsBlank(m.cell(col, row))) {
    const uint16_t code = CharEndingAt(m, col, row);
    if (code >= 0x824F && code <= 0x8258 && digits < 9) {
      score.value += (code - 0x824F) * scale;
      scale *= 10;
      ++digits;
    } else {
      plain = false;
    }
    --col;
  }
  // A sign just before the score's band is part of what it reads.
  if (col >= 0 && IsSign(m.cell(col, row))) {
    CharEndingAt(m, col, row);
    plain = false;
    --col;
  }
  if (!plain || digits == 0) score.wrong = CellsUtf8(m, col + 1, right, row);
  return score;
}

// The number after "第" in a row's text, written in full-width digits ("第１２問", "第 ３ 問").
int NumberAfterDai(const std::string& utf8) {
  const size_t at = utf8.find("第");
  if (at == std::string::npos) return 0;
  int n = 0;
  for (size_t i = at + std::string("第").size(); i < utf8.size();) {
    if (utf8[i] == ' ') {
      ++i;
      continue;
    }
    // Full-width digits are EF BC 90..99 in UTF-8.
    if (i + 2 < utf8.size() && static_cast<uint8_t>(utf8[i]) == 0xEF &&
        static_cast<uint8_t>(utf8[i + 1]) == 0xBC && static_cast<uint8_t>(utf8[i + 2]) >= 0x90 &&
        static_cast<uint8_t>(utf8[i + 2]) <= 0x99) {
      n = n * 10 + (static_cast<uint8_t>(utf8[i + 2]) - 0x90);
      i += 3;
      continue;
    }
    break;
  }
  return n;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A fixed text at its place on the screen, as the character codes of its cells.
class FixedText {
 public:
  explicit FixedText(const DrillView::Message& message) : row_(message.row) {
    int col = message.col;
    for (const uint16_t code : CellCodes(rt::Sjis(message.text))) {
      cells_.emplace_back(col, code);
      col += code > 0xFF ? 2 : 1;
    }
  }
  bool empty() const { return cells_.empty(); }
  // False for no text.
  bool ShownOn(const Machine& m) const {
    if (cells_.empty()) return false;
    for (const auto& [col, code] : cells_)
      if (col >= Machine::kColumns || m.cell(col, row_).code != code) return false;
    return true;
  }

 private:
  int row_;
  std::vector<std::pair<int, uint16_t>> cells_;
};

// ------------------------------------------------------------ key events

// One step of an event, carried out by the back end when its gate opens.
struct Action {
  enum Gate { kIdle, kNow, kAfter } gate = kIdle;  // kAfter: `delay_us` after the last step
  // kMark: the keys of a right answer are typed, its grading key comes next.
  enum Op { kPress, kRelease, kLock, kWait, kSample, kStormEnd, kMark } op = kPress;
  uint8_t code = 0;
  uint64_t delay_us = 0;
};

struct Event {
  std::string what;
  std::vector<Action> steps;
  bool grades = false;  // ESC among its keys: fields may turn green
  bool storm = false;
  RightAnswer answer;  // a right answer's: what its grading must show
};

class EventSource {
 public:
  EventSource(uint32_t seed, const DrillView& view, int storms_per_10000, int answers_per_10000)
      : rng_(seed), view_(view), storms_(storms_per_10000), answers_(answers_per_10000) {}

  Event Next(const std::vector<uint8_t>& held, bool want_end,
             const std::function<RightAnswer()>& right_answer,
             const std::vector<uint8_t>& locks_on) {
    Event e;
    if (want_end) return Quit(e, true);
    if (Uniform(0, 9999) < storms_) return Storm(e, held);
    if (right_answer && Uniform(0, 9999) < answers_) {
      RightAnswer answer = right_answer();
      if (!answer.keys.empty()) return Answer(e, std::move(answer), held, locks_on);
    }
    const int r = Uniform(0, 9999);
    if (r < 2) return Stop(e);
    if (r < 5) return Quit(e, true);
    if (r < 2200) return Tap(e, Pick(kDigits));
    if (r < 2600) return Tap(e, Pick(kKeypad));
    if (r < 3000) return Tap(e, key::Letter(static_cast<char>('A' + Uniform(0, 25))));
    if (r < 3400) return Tap(e, Pick(kSigns));
    if (r < 4700) return Tap(e, Pick(kArrows));
    if (r < 5600) return Tap(e, key::kEsc);
    if (r < 6300) return Tap(e, key::kReturn);
    if (r < 6800) return Tap(e, key::kSpace);
    if (r < 7200) return Tap(e, Pick(kEditing));
    if (r < 7600) return Tap(e, Pick(kVisits));
    if (r < 7900) return Chord(e, Pick(kModifiers), AnyKey());
    if (r < 8200) return Chord(e, AnyKey(), AnyKey());
    if (r < 8450) return Hold(e, held);
    if (r < 8600) return Lock(e);
    if (r < 8800) return F1Storm(e);
    if (r < 9300) return TypeAhead(e);
    if (r < 9600) return Wait(e);
    if (r < 9750) return ShortTap(e, AnyKey());
    return Tap(e, AnyKey());
  }

 private:
  static constexpr uint8_t kDigits[] = {0x0A, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
  static constexpr uint8_t kKeypad[] = {0x4E, 0x4A, 0x4B, 0x4C, 0x46, 0x47, 0x48, 0x42, 0x43,
                                        0x44, 0x40, 0x41, 0x45, 0x49, 0x4D, 0x4F, 0x50};
  static constexpr uint8_t kSigns[] = {0x31, 0x30, 0x0B, 0x27, 0x26, 0x32, 0x33, 0x0C};
  static constexpr uint8_t kArrows[] = {key::kUp, key::kDown, key::kLeft, key::kRight};
  static constexpr uint8_t kEditing[] = {key::kBs,  key::kDel,  key::kIns,  key::kHome,
                                         key::kTab, key::kXfer, key::kNfer, key::kCopy,
                                         0x63,      0x64,       0x6B};
  static constexpr uint8_t kVisits[] = {key::kHelp, key::kRollUp, key::kRollDown};
  static constexpr uint8_t kModifiers[] = {key::kShift, key::kCtrl, key::kGrph};

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <size_t N>
  uint8_t Pick(const uint8_t (&keys)[N]) {
    return keys[Uniform(0, N - 1)];
  }
  // Any key but STOP, f·1 and the C key (CTRL+C): the ends and the quit come on their own.
  uint8_t AnyKey() {
    for (;;) {
      const auto k = static_cast<uint8_t>(Uniform(0, 0x74));
      if (k != key::kStop && k != key::kF1 && k != 0x2B && k != key::kKana && k != key::kCaps)
        return k;
    }
  }
  static std::string Name(uint8_t k) {
    const auto n = pc98::KeyName(k);
    if (!n.empty()) return std::string(n);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02Xh", k);
    return buf;
  }

  Event& Tap(Event& e, uint8_t k) {
    e.what = "tap " + Name(k);
    e.steps = {{Action::kIdle, Action::kPress, k}, {Action::kIdle, Action::kRelease, k}};
    e.grades = k == key::kEsc;
    return e;
  }
  // Released before the drill reads its row.
  Event& ShortTap(Event& e, uint8_t k) {
    e.what = "short tap " + Name(k);
    e.steps = {{Action::kIdle, Action::kPress, k}, {Action::kNow, Action::kRelease, k}};
    return e;
  }
  Event& Chord(Event& e, uint8_t a, uint8_t b) {
    e.what = "chord " + Name(a) + "+" + Name(b);
    e.steps = {{Action::kIdle, Action::kPress, a},
               {Action::kNow, Action::kPress, b},
               {Action::kIdle, Action::kRelease, b},
               {Action::kNow, Action::kRelease, a}};
    e.grades = a == key::kEsc || b == key::kEsc;
    return e;
  }
  // Presses a key and keeps it down, or lets one held key go.
  Event& Hold(Event& e, const std::vector<uint8_t>& held) {
    if (!held.empty() && Uniform(0, 1) == 0) {
      const uint8_t k = held[Uniform(0, static_cast<int>(held.size()) - 1)];
      e.what = "release " + Name(k);
      e.steps = {{Action::kIdle, Action::kRelease, k}};
      return e;
    }
    const uint8_t k = Uniform(0, 2) == 0 ? Pick(kModifiers) : AnyKey();
    e.what = "hold " + Name(k);
    e.steps = {{Action::kIdle, Action::kPress, k}};
    e.grades = k == key::kEsc;
    return e;
  }
  Event& Lock(Event& e) {
    const uint8_t k = Uniform(0, 1) ? key::kKana : key::kCaps;
    e.what = "lock " + Name(k);
    e.steps = {{Action::kIdle, Action::kLock, k}};
    return e;
  }
  // f·1 pressed one to six times, then a few stray keys, then N in one of its forms.
  Event& F1Storm(Event& e) {
    const int presses = Uniform(1, 6);
    e.what = "f1 x" + std::to_string(presses);
    for (int i = 0; i < presses; ++i) {
      e.steps.push_back({i == 0 ? Action::kIdle : Action::kAfter, Action::kPress, key::kF1,
                         static_cast<uint64_t>(Uniform(0, 3000))});
      e.steps.push_back({Action::kAfter, Action::kRelease, key::kF1, 20000});
    }
    for (int i = Uniform(0, 3); i > 0; --i) {
      const uint8_t k = Uniform(0, 1) ? key::kEsc : AnyKey();
      if (k == key::Letter('Y') || k == key::Letter('N')) continue;
      e.what += " " + Name(k);
      e.steps.push_back({Action::kIdle, Action::kPress, k});
      e.steps.push_back({Action::kIdle, Action::kRelease, k});
    }
    // Presses taken while the question waits bring it back once more after the first N.
    e.what += presses > 1 ? " N N" : " N";
    AddAnswer(e, key::Letter('N'));
    if (presses > 1) AddAnswer(e, key::Letter('N'));
    return e;
  }
  Event& Quit(Event& e, bool yes) {
    e.what = yes ? "f1 Y" : "f1 N";
    e.steps = {{Action::kIdle, Action::kPress, key::kF1},
               {Action::kNow, Action::kRelease, key::kF1}};
    AddAnswer(e, key::Letter(yes ? 'Y' : 'N'));
    return e;
  }
  // The answer with SHIFT, without, or (with the lock set around it) under KANA.
  void AddAnswer(Event& e, uint8_t k) {
    const int form = Uniform(0, 2);
    if (form == 0) e.steps.push_back({Action::kIdle, Action::kPress, key::kShift});
    if (form == 2) e.steps.push_back({Action::kIdle, Action::kLock, key::kKana});
    e.steps.push_back({form == 0 ? Action::kNow : Action::kIdle, Action::kPress, k});
    e.steps.push_back({Action::kIdle, Action::kRelease, k});
    if (form == 0) e.steps.push_back({Action::kNow, Action::kRelease, key::kShift});
    if (form == 2) e.steps.push_back({Action::kIdle, Action::kLock, key::kKana});
  }
  Event& Stop(Event& e) {
    const bool ctrl_c = Uniform(0, 1) == 1;
    e.what = ctrl_c ? "CTRL+C" : "STOP";
    if (ctrl_c) {
      e.steps = {{Action::kIdle, Action::kPress, key::kCtrl},
                 {Action::kNow, Action::kPress, 0x2B},
                 {Action::kIdle, Action::kRelease, 0x2B},
                 {Action::kNow, Action::kRelease, key::kCtrl}};
    } else {
      e.steps = {{Action::kIdle, Action::kPress, key::kStop},
                 {Action::kIdle, Action::kRelease, key::kStop}};
    }
    return e;
  }
  // Keys typed while the drill is busy (during its pauses), each soon after the last.
  Event& TypeAhead(Event& e) {
    const int n = Uniform(2, 20);
    e.what = "type ahead";
    for (int i = 0; i < n; ++i) {
      const uint8_t k = Uniform(0, 3) ? Pick(kDigits) : AnyKey();
      const auto gap = static_cast<uint64_t>(Uniform(0, 40000));
      e.what += " " + Name(k);
      e.steps.push_back({i == 0 ? Action::kIdle : Action::kAfter, Action::kPress, k, gap});
      e.steps.push_back(
          {Action::kAfter, Action::kRelease, k, static_cast<uint64_t>(Uniform(0, 90000))});
    }
    return e;
  }
  // The right answer, typed with every held key let go and the locks off first; the mark
  // before its last key when that key grades it.
  Event& Answer(Event& e, RightAnswer answer, const std::vector<uint8_t>& held,
                const std::vector<uint8_t>& locks_on) {
    e.what = "right answer";
    e.grades = true;
    for (uint8_t k : held) e.steps.push_back({Action::kIdle, Action::kRelease, k});
    for (uint8_t k : locks_on) e.steps.push_back({Action::kIdle, Action::kLock, k});
    for (const pc98::KeyStroke& k : answer.keys) {
      if (answer.graded > 0 && &k == &answer.keys.back())
        e.steps.push_back({Action::kIdle, Action::kMark});
      e.what += (k.shift ? " SHIFT+" : " ") + Name(k.code);
      if (k.shift) e.steps.push_back({Action::kIdle, Action::kPress, key::kShift});
      e.steps.push_back({k.shift ? Action::kNow : Action::kIdle, Action::kPress, k.code});
      e.steps.push_back({Action::kIdle, Action::kRelease, k.code});
      if (k.shift) e.steps.push_back({Action::kNow, Action::kRelease, key::kShift});
    }
    e.answer = std::move(answer);
    return e;
  }
  Event& Wait(Event& e) {
    const auto ms = static_cast<uint64_t>(Uniform(1, 3000));
    e.what = "wait " + std::to_string(ms) + " ms";
    e.steps = {{Action::kAfter, Action::kWait, 0, ms * 1000}};
    return e;
  }
  // Visits away from the problem screen and back, many in a row, the heap and the stack
  // measured after each; any keys still held are let go first.
  Event& Storm(Event& e, const std::vector<uint8_t>& held) {
    const int visits = Uniform(100, 1000);
    e.what = "storm of " + std::to_string(visits) + " visits";
    e.storm = true;
    for (uint8_t k : held) e.steps.push_back({Action::kIdle, Action::kRelease, k});
    for (int i = 0; i < visits; ++i) {
      for (uint8_t k : {view_.visit_in, view_.visit_out}) {
        e.steps.push_back({Action::kIdle, Action::kPress, k});
        e.steps.push_back({Action::kIdle, Action::kRelease, k});
      }
      e.steps.push_back({Action::kIdle, Action::kSample});
    }
    e.steps.push_back({Action::kNow, Action::kStormEnd});
    return e;
  }

  std::mt19937 rng_;
  const DrillView& view_;
  int storms_, answers_;
};

// ------------------------------------------------------------ the back end and its checks

class FuzzBackend : public pc98::Backend {
 public:
  FuzzBackend(const std::string& drill, const DrillView& view, const RunOptions& options,
              RunResult& result)
      : drill_(drill),
        view_(view),
        options_(options),
        result_(result),
        events_(NameHash(drill) ^ options.seed, view, options.storms_per_10000,
                options.answers_per_10000),
        score_suffix_(CellCodes(rt::Sjis(view.score_suffix))),
        right_message_(view.right_message),
        quit_question_(view.quit_question),
        new_problem_(view.new_problem) {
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
          if (Has(Row(m, r), "終了しました。")) all_done = true;
        throw;
      }
    });
  } catch (const Abandon&) {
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

// ------------------------------------------------------------ the drills' screens

// A numeric drill or coefdrill: the problem's head line ("第N問 ...") on `head_row` under a key
// guide that names `guide_key`.
static void NumberedProblems(DrillView& v, int head_row, const char* guide_key) {
  v.signature = [=](const Machine& m) {
    const std::string head = Row(m, head_row);
    return Has(Row(m, 1), guide_key) && Has(head, "第") && Has(head, "問") ? head : std::string();
  };
  v.problem_number = [=](const Machine& m) { return NumberAfterDai(Row(m, head_row)); };
}

// Where a drill is made, to read its values: a machine that never runs.
class IdleBackend : public pc98::Backend {
 public:
  void Pump(Machine&, pc98::Wait) override {}
  void PauseStep(Machine&) override {}
  pc98::TimeOfDay Now() override { return {}; }
};

DrillView ViewFor(const drills::DrillEntry& entry) {
  const std::string drill = entry.name;
  const fw::DrillValues values = [&] {
    IdleBackend backend;
    Machine m(backend);
    return entry.make(m)->values();
  }();
  DrillView v;
  v.score_row = values.score_row;
  v.score_right_col = values.score_right_col;
  v.score_suffix = values.score_suffix;
  v.message_row = values.message_row;
  v.points = values.points;
  auto message = [](const fw::MessageSpec& piece) {
    return DrillView::Message{piece.text, piece.at.col, piece.at.row};
  };
  v.new_problem = message(values.new_problem);
  v.quit_question = {fw::kQuitQuestion, values.quit_drill_phase.col, values.message_row};

  if (drill == "qtydrill" || drill == "moledrill") {
    NumberedProblems(v, 3, "ＥＳＣ");
    v.right_answer = [sig = v.signature, qty = drill == "qtydrill"](const Machine& m) {
      if (sig(m).empty()) return RightAnswer();
      return qty ? QtyAnswer(m) : MoleAnswer(m);
    };
    v.visit_in = v.visit_out = key::kRollUp;
  } else if (drill == "coefdrill") {
    NumberedProblems(v, 5, "ＨＥＬＰ");
    // A right answer shows its message (the fields stay as they are).
    v.right_message = message(values.all_correct);
    v.right_answer = [sig = v.signature](const Machine& m) {
      return sig(m).empty() ? RightAnswer() : CoefAnswer(m);
    };
    v.visit_in = key::kHelp;
    v.visit_out = key::kEsc;
  } else if (drill == "formdrill") {
    // The ten compound names of the set (their columns only: the formulas typed beside them
    // are not part of it).
    v.signature = [](const Machine& m) {
      if (!Has(Row(m, 1), "ＨＥＬＰ") || !Has(Row(m, 3), "化　合　物")) return std::string();
      std::string names;
      for (int r : {5, 8, 11, 14, 17})
        for (int half : {0, 40})
          for (int c = half; c < half + 20; ++c) {
            const TextCell& cell = m.cell(c, r);
            names += static_cast<char>(cell.code >> 8);
            names += static_cast<char>(cell.code & 0xFF);
          }
      return names;
    };
    v.right_answer = [sig = v.signature](const Machine& m) {
      return sig(m).empty() ? RightAnswer() : FormAnswer(m);
    };
    v.visit_in = key::kHelp;
    v.visit_out = key::kEsc;
  }
  return v;
}

}  // namespace fuzz
