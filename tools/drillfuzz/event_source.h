// The fuzzer's stream of key events: single keys, chords, keys held and let go, keys typed
// ahead, the locks, f·1 storms, waits, the ends of a run, storms of visits and right answers,
// each event a list of steps that the back end carries out as their gates open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "right_answers.h"

namespace fuzz {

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
  // `visit_in` and `visit_out`: the keys of one visit away from the problem screen and back.
  EventSource(uint32_t seed, uint8_t visit_in, uint8_t visit_out, int storms_per_10000,
              int answers_per_10000);

  // The next event, for the keys `held` and the locks set: the end of the run once
  // `want_end`, a right answer (when `right_answer` gives one) now and then.
  Event Next(const std::vector<uint8_t>& held, bool want_end,
             const std::function<RightAnswer()>& right_answer,
             const std::vector<uint8_t>& locks_on);

 private:
  static constexpr uint8_t kDigits[] = {0x0A, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
  static constexpr uint8_t kKeypad[] = {0x4E, 0x4A, 0x4B, 0x4C, 0x46, 0x47, 0x48, 0x42, 0x43,
                                        0x44, 0x40, 0x41, 0x45, 0x49, 0x4D, 0x4F, 0x50};
  static constexpr uint8_t kSigns[] = {0x31, 0x30, 0x0B, 0x27, 0x26, 0x32, 0x33, 0x0C};
  static constexpr uint8_t kArrows[] = {pc98::key::kUp, pc98::key::kDown, pc98::key::kLeft,
                                        pc98::key::kRight};
  static constexpr uint8_t kEditing[] = {pc98::key::kBs,
                                         pc98::key::kDel,
                                         pc98::key::kIns,
                                         pc98::key::kHome,
                                         pc98::key::kTab,
                                         pc98::key::kXfer,
                                         pc98::key::kNfer,
                                         pc98::key::kCopy,
                                         0x63,
                                         0x64,
                                         0x6B};
  static constexpr uint8_t kVisits[] = {pc98::key::kHelp, pc98::key::kRollUp, pc98::key::kRollDown};
  static constexpr uint8_t kModifiers[] = {pc98::key::kShift, pc98::key::kCtrl, pc98::key::kGrph};

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <size_t N>
  uint8_t Pick(const uint8_t (&keys)[N]) {
    return keys[Uniform(0, N - 1)];
  }
  // Any key but STOP, f·1 and the C key (CTRL+C): the ends and the quit come on their own.
  uint8_t AnyKey();
  static std::string Name(uint8_t k);

  Event& Tap(Event& e, uint8_t k);
  // Released before the drill reads its row.
  Event& ShortTap(Event& e, uint8_t k);
  Event& Chord(Event& e, uint8_t a, uint8_t b);
  // Presses a key and keeps it down, or lets one held key go.
  Event& Hold(Event& e, const std::vector<uint8_t>& held);
  Event& Lock(Event& e);
  // f·1 pressed one to six times, then a few stray keys, then N in one of its forms.
  Event& F1Storm(Event& e);
  Event& Quit(Event& e, bool yes);
  // The answer with SHIFT, without, or (with the lock set around it) under KANA.
  void AddAnswer(Event& e, uint8_t k);
  Event& Stop(Event& e);
  // Keys typed while the drill is busy (during its pauses), each soon after the last.
  Event& TypeAhead(Event& e);
  // The right answer, typed with every held key let go and the locks off first; the mark
  // before its last key when that key grades it.
  Event& Answer(Event& e, RightAnswer answer, const std::vector<uint8_t>& held,
                const std::vector<uint8_t>& locks_on);
  Event& Wait(Event& e);
  // Visits away from the problem screen and back, many in a row, the heap and the stack
  // measured after each; any keys still held are let go first.
  Event& Storm(Event& e, const std::vector<uint8_t>& held);

  std::mt19937 rng_;
  uint8_t visit_in_, visit_out_;
  int storms_, answers_;
};

}  // namespace fuzz
