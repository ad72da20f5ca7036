// Turns the window's keyboard events into the machine's key presses, releases, locks and
// buffer bytes. Printable keys give the character the host layout types (the text event that
// follows their key press), or the half-width katakana of the PC-98 kana layout under the KANA
// lock; editing keys give the bytes of the start-up table.
//
// A press that puts a byte into the buffer ends the drain, and what came after it waits until
// the program next waits for the student (or kHoldMicros have passed): a tap whose release
// arrives in the same batch is thus still held when the drill reads its row for that byte,
// while keys typed ahead during a pause are still delivered, press and release, in order.
#pragma once

#include <SDL2/SDL_events.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/keys.h"
#include "platform/machine.h"

namespace pc98::sdl {

// The byte a text event gives the buffer: ASCII as it is, the yen sign as 5Ch, half-width
// katakana as A1h-DFh; nullopt for anything else (other scripts, several characters).
std::optional<uint8_t> TextByte(const char* utf8);

class KeyFeed {
 public:
  static constexpr uint64_t kHoldMicros = 50'000;

  // Queues one event from the window; events it has no use for are dropped.
  void Push(const SDL_Event& e);
  bool empty() const { return queue_.empty(); }

  struct Result {
    bool delivered = false;      // something reached the machine
    int fullscreen_toggles = 0;  // F11 or GRPH (left Alt) + RETURN
  };
  // Delivers queued events to the machine. `waiting`: the program is waiting for the student,
  // so it has finished with the last byte it took. `now_us`: a monotonic clock.
  Result Drain(Machine& m, bool waiting, uint64_t now_us);

  // The window lost the keyboard: every held key goes up (no release will come for it).
  void ReleaseAll(Machine& m);

 private:
  void Press(Machine& m, const SDL_KeyboardEvent& k, const char* text, Result& r);
  void Release(Machine& m, SDL_Scancode sc);
  // Holds `stroke` for the host key `sc`, SHIFT included, with the byte it typed.
  void Hold(Machine& m, SDL_Scancode sc, KeyStroke stroke, std::optional<uint8_t> byte);
  bool ShiftHeld() const;  // the student holds a SHIFT key

  static constexpr int kNoKey = -1;
  std::deque<SDL_Event> queue_;
  std::array<bool, SDL_NUM_SCANCODES> down_{};
  std::array<int, SDL_NUM_SCANCODES> held_code_{};    // the PC-98 key each held key holds
  SDL_Scancode shift_set_by_ = SDL_SCANCODE_UNKNOWN;  // the key SHIFT was set for, if any
  bool holding_ = false;
  uint64_t hold_since_us_ = 0;
};

}  // namespace pc98::sdl
