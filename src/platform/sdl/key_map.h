// Where each physical key of the student's keyboard sits on the PC-98 keyboard. Keys are
// matched by position (scancode), so the rows of held keys read what the student holds
// whatever layout the host types with; the keys a PC keyboard lacks take the places PC-98
// users know from emulators (HELP on End, STOP on Pause, GRPH on left Alt, KANA on the
// Katakana/Hiragana key or right Alt, ...).
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace pc98::sdl {

struct MappedKey {
  enum Kind : uint8_t {
    kNone,  // no PC-98 key (F11, Windows keys, ...)
    kKey,   // an ordinary key: held while pressed
    kLock,  // CAPS or KANA: each press toggles the lock
  };
  Kind kind = kNone;
  uint8_t code = 0;  // PC-98 key code; for kLock key::kCaps or key::kKana
};

MappedKey MapScancode(SDL_Scancode sc);

}  // namespace pc98::sdl
