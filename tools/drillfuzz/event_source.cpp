/*
 * Turns random draws into key events for the back end, each one a list of gated steps plus a text
 * that says what it does. Next picks the kind of event by weight and hands a fresh Event to one
 * builder, which fills it in and returns it; nothing is pressed here. A kIdle step uses up one
 * wait of the drill, a kNow step follows at once, and a kAfter step needs only time to pass. The
 * draws share one generator, so adding, dropping or reordering a draw shifts the events that
 * follow for a given seed.
 */
#include "event_source.h"

#include <cstdio>

namespace fuzz {

namespace key = pc98::key;

// Both rates are compared with a draw from 0 to 9999: 0 never fires, 10000 does whenever its draw
// is made.
EventSource::EventSource(uint32_t seed, uint8_t visit_in, uint8_t visit_out, int storms_per_10000,
                         int answers_per_10000)
    : rng_(seed),
      visit_in_(visit_in),
      visit_out_(visit_out),
      storms_(storms_per_10000),
      answers_(answers_per_10000) {}

Event EventSource::Next(const std::vector<uint8_t>& held, bool want_end,
                        const std::function<RightAnswer()>& right_answer,
                        const std::vector<uint8_t>& locks_on) {
  // The wish to end comes before any draw, then storms, then answers, so a high storm rate leaves
  // fewer answers.
  Event e;
  if (want_end) return Quit(e, true);
  if (Uniform(0, 9999) < storms_) return Storm(e, held);
  if (right_answer && Uniform(0, 9999) < answers_) {
    RightAnswer answer = right_answer();
    // An empty answer falls through to the ordinary events below.
    if (!answer.keys.empty()) return Answer(e, std::move(answer), held, locks_on);
  }
  // The limits are cumulative, so an event's weight is the gap to the limit before it: r from 5 to
  // 2199 taps a digit, 2195 in 10000.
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

uint8_t EventSource::AnyKey() {
  for (;;) {
    const auto k = static_cast<uint8_t>(Uniform(0, 0x74));
    // Drawing again, rather than mapping to a neighbour, keeps the remaining codes equally likely.
    // The two locks are left out because they are toggled by kLock steps, not pressed.
    if (k != key::kStop && k != key::kF1 && k != 0x2B && k != key::kKana && k != key::kCaps)
      return k;
  }
}

std::string EventSource::Name(uint8_t k) {
  const auto n = pc98::KeyName(k);
  if (!n.empty()) return std::string(n);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02Xh", k);
  return buf;
}

Event& EventSource::Tap(Event& e, uint8_t k) {
  e.what = "tap " + Name(k);
  // The release has its own idle gate, so the key stays down until the drill waits once more.
  e.steps = {{Action::kIdle, Action::kPress, k}, {Action::kIdle, Action::kRelease, k}};
  e.grades = k == key::kEsc;
  return e;
}

Event& EventSource::ShortTap(Event& e, uint8_t k) {
  e.what = "short tap " + Name(k);
  e.steps = {{Action::kIdle, Action::kPress, k}, {Action::kNow, Action::kRelease, k}};
  return e;
}

Event& EventSource::Chord(Event& e, uint8_t a, uint8_t b) {
  e.what = "chord " + Name(a) + "+" + Name(b);
  // The first key goes down before the second and comes up after it, so a modifier passed as `a`
  // is in force when the byte of `b` is formed.
  e.steps = {{Action::kIdle, Action::kPress, a},
             {Action::kNow, Action::kPress, b},
             {Action::kIdle, Action::kRelease, b},
             {Action::kNow, Action::kRelease, a}};
  e.grades = a == key::kEsc || b == key::kEsc;
  return e;
}

Event& EventSource::Hold(Event& e, const std::vector<uint8_t>& held) {
  // The empty test must come first: the index below is drawn from 0 to size - 1.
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

Event& EventSource::Lock(Event& e) {
  // The step toggles the lock, which then stays as it is until another event toggles it.
  const uint8_t k = Uniform(0, 1) ? key::kKana : key::kCaps;
  e.what = "lock " + Name(k);
  e.steps = {{Action::kIdle, Action::kLock, k}};
  return e;
}

Event& EventSource::F1Storm(Event& e) {
  const int presses = Uniform(1, 6);
  e.what = "f1 x" + std::to_string(presses);
  for (int i = 0; i < presses; ++i) {
    // The first press waits for the drill and ignores its delay; later ones come 0 to 3 ms after
    // the last release, whether or not the drill is waiting.
    e.steps.push_back({i == 0 ? Action::kIdle : Action::kAfter, Action::kPress, key::kF1,
                       static_cast<uint64_t>(Uniform(0, 3000))});
    e.steps.push_back({Action::kAfter, Action::kRelease, key::kF1, 20000});
  }
  for (int i = Uniform(0, 3); i > 0; --i) {
    const uint8_t k = Uniform(0, 1) ? key::kEsc : AnyKey();
    // A stray Y or N would answer the question too early, so it is dropped and the event has fewer
    // strays than drawn.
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

Event& EventSource::Quit(Event& e, bool yes) {
  e.what = yes ? "f1 Y" : "f1 N";
  e.steps = {{Action::kIdle, Action::kPress, key::kF1}, {Action::kNow, Action::kRelease, key::kF1}};
  // Whatever its form, the answer opens with an idle step, so it is held back until the drill
  // waits again after f·1.
  AddAnswer(e, key::Letter(yes ? 'Y' : 'N'));
  return e;
}

void EventSource::AddAnswer(Event& e, uint8_t k) {
  const int form = Uniform(0, 2);
  if (form == 0) e.steps.push_back({Action::kIdle, Action::kPress, key::kShift});
  if (form == 2) e.steps.push_back({Action::kIdle, Action::kLock, key::kKana});
  e.steps.push_back({form == 0 ? Action::kNow : Action::kIdle, Action::kPress, k});
  e.steps.push_back({Action::kIdle, Action::kRelease, k});
  if (form == 0) e.steps.push_back({Action::kNow, Action::kRelease, key::kShift});
  // The second toggle undoes the first, leaving KANA as it was found.
  if (form == 2) e.steps.push_back({Action::kIdle, Action::kLock, key::kKana});
}

Event& EventSource::Stop(Event& e) {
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

Event& EventSource::TypeAhead(Event& e) {
  const int n = Uniform(2, 20);
  e.what = "type ahead";
  for (int i = 0; i < n; ++i) {
    const uint8_t k = Uniform(0, 3) ? Pick(kDigits) : AnyKey();
    const auto gap = static_cast<uint64_t>(Uniform(0, 40000));
    e.what += " " + Name(k);
    // After the first press only time gates the steps, so keys also arrive while the drill is
    // busy. Twenty keys at their longest, 90 ms down and 40 ms apart, take 2.56 s.
    e.steps.push_back({i == 0 ? Action::kIdle : Action::kAfter, Action::kPress, k, gap});
    e.steps.push_back(
        {Action::kAfter, Action::kRelease, k, static_cast<uint64_t>(Uniform(0, 90000))});
  }
  return e;
}

Event& EventSource::Answer(Event& e, RightAnswer answer, const std::vector<uint8_t>& held,
                           const std::vector<uint8_t>& locks_on) {
  e.what = "right answer";
  e.grades = true;
  for (uint8_t k : held) e.steps.push_back({Action::kIdle, Action::kRelease, k});
  // `locks_on` must hold only locks that are set: the step toggles, so one that is off would be
  // switched on.
  for (uint8_t k : locks_on) e.steps.push_back({Action::kIdle, Action::kLock, k});
  for (const pc98::KeyStroke& k : answer.keys) {
    // The last stroke is found by address, so `k` has to stay a reference. The mark goes in before
    // its SHIFT too, and the score is noted before the grading key can change it.
    if (answer.graded > 0 && &k == &answer.keys.back())
      e.steps.push_back({Action::kIdle, Action::kMark});
    e.what += (k.shift ? " SHIFT+" : " ") + Name(k.code);
    if (k.shift) e.steps.push_back({Action::kIdle, Action::kPress, key::kShift});
    e.steps.push_back({k.shift ? Action::kNow : Action::kIdle, Action::kPress, k.code});
    e.steps.push_back({Action::kIdle, Action::kRelease, k.code});
    if (k.shift) e.steps.push_back({Action::kNow, Action::kRelease, key::kShift});
  }
  // Moved only now, since the loop above reads its keys; the back end later checks the screen
  // against this copy.
  e.answer = std::move(answer);
  return e;
}

Event& EventSource::Wait(Event& e) {
  const auto ms = static_cast<uint64_t>(Uniform(1, 3000));
  e.what = "wait " + std::to_string(ms) + " ms";
  e.steps = {{Action::kAfter, Action::kWait, 0, ms * 1000}};
  return e;
}

Event& EventSource::Storm(Event& e, const std::vector<uint8_t>& held) {
  const int visits = Uniform(100, 1000);
  e.what = "storm of " + std::to_string(visits) + " visits";
  e.storm = true;
  // A modifier left down would change the bytes of the visit keys.
  for (uint8_t k : held) e.steps.push_back({Action::kIdle, Action::kRelease, k});
  for (int i = 0; i < visits; ++i) {
    for (uint8_t k : {visit_in_, visit_out_}) {
      e.steps.push_back({Action::kIdle, Action::kPress, k});
      e.steps.push_back({Action::kIdle, Action::kRelease, k});
    }
    // The idle gate delays the sample until the drill waits again after the visit, so the readings
    // are taken at comparable points. A visit adds five steps: 1000 visits make 5000, plus the
    // releases and the end.
    e.steps.push_back({Action::kIdle, Action::kSample});
  }
  // Runs straight after the last sample, so the samples are checked before the next event clears
  // them.
  e.steps.push_back({Action::kNow, Action::kStormEnd});
  return e;
}

}  // namespace fuzz
