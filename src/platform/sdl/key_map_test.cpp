/*
 * Checks MapScancode from two sides. The first test compares chosen host keys with the kind and
 * code expected of them; the second runs through the whole scancode range and counts how many
 * positions land on each PC-98 code. The first catches a key that is missing or misplaced, the
 * second a clash between keys that the first does not list.
 */
#include "platform/sdl/key_map.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace pc98::sdl {
namespace {

TEST(KeyMapTest, PcKeysSitWherePc98UsersLookForThem) {
  struct Case {
    SDL_Scancode sc;
    MappedKey::Kind kind;
    uint8_t code;
  };
  // The computed runs are tried at their ends, where an offset slip would show: A and Z, 1 and 0,
  // F1 and F10, with F11 just past the last. Several punctuation rows take the expected code from
  // KeyByName, which ties the bare numbers in kTable to key names.
  const Case cases[] = {
      {SDL_SCANCODE_END, MappedKey::kKey, key::kHelp},
      {SDL_SCANCODE_HOME, MappedKey::kKey, key::kHome},
      {SDL_SCANCODE_PAGEUP, MappedKey::kKey, key::kRollUp},
      {SDL_SCANCODE_PAGEDOWN, MappedKey::kKey, key::kRollDown},
      {SDL_SCANCODE_PAUSE, MappedKey::kKey, key::kStop},
      {SDL_SCANCODE_PRINTSCREEN, MappedKey::kKey, key::kCopy},
      {SDL_SCANCODE_LALT, MappedKey::kKey, key::kGrph},
      {SDL_SCANCODE_INTERNATIONAL4, MappedKey::kKey, key::kXfer},
      {SDL_SCANCODE_INTERNATIONAL5, MappedKey::kKey, key::kNfer},
      {SDL_SCANCODE_INTERNATIONAL2, MappedKey::kLock, key::kKana},
      {SDL_SCANCODE_RALT, MappedKey::kLock, key::kKana},
      {SDL_SCANCODE_CAPSLOCK, MappedKey::kLock, key::kCaps},
      {SDL_SCANCODE_F1, MappedKey::kKey, key::kF1},
      {SDL_SCANCODE_F10, MappedKey::kKey, key::kF10},
      {SDL_SCANCODE_F11, MappedKey::kNone, 0},  // the fullscreen toggle, no PC-98 key
      {SDL_SCANCODE_ESCAPE, MappedKey::kKey, key::kEsc},
      {SDL_SCANCODE_BACKSPACE, MappedKey::kKey, key::kBs},
      {SDL_SCANCODE_RETURN, MappedKey::kKey, key::kReturn},
      {SDL_SCANCODE_KP_ENTER, MappedKey::kKey, key::kReturn},
      {SDL_SCANCODE_INSERT, MappedKey::kKey, key::kIns},
      {SDL_SCANCODE_DELETE, MappedKey::kKey, key::kDel},
      {SDL_SCANCODE_RSHIFT, MappedKey::kKey, key::kShift},
      {SDL_SCANCODE_RCTRL, MappedKey::kKey, key::kCtrl},
      {SDL_SCANCODE_A, MappedKey::kKey, key::Letter('A')},
      {SDL_SCANCODE_Z, MappedKey::kKey, key::Letter('Z')},
      {SDL_SCANCODE_1, MappedKey::kKey, key::Digit(1)},
      {SDL_SCANCODE_8, MappedKey::kKey, key::Digit(8)},
      {SDL_SCANCODE_0, MappedKey::kKey, key::Digit(0)},
      {SDL_SCANCODE_KP_0, MappedKey::kKey, key::Keypad(0)},
      {SDL_SCANCODE_KP_9, MappedKey::kKey, key::Keypad(9)},
      {SDL_SCANCODE_KP_PERIOD, MappedKey::kKey, key::kKpPoint},
      {SDL_SCANCODE_KP_MINUS, MappedKey::kKey, key::kKpMinus},
      {SDL_SCANCODE_EQUALS, MappedKey::kKey, *KeyByName("^")},
      {SDL_SCANCODE_LEFTBRACKET, MappedKey::kKey, *KeyByName("@")},
      {SDL_SCANCODE_APOSTROPHE, MappedKey::kKey, *KeyByName(":")},
      {SDL_SCANCODE_INTERNATIONAL3, MappedKey::kKey, *KeyByName("\\")},
      {SDL_SCANCODE_INTERNATIONAL1, MappedKey::kKey, *KeyByName("_")},
      {SDL_SCANCODE_LGUI, MappedKey::kNone, 0},
  };
  for (const Case& c : cases) {
    const MappedKey got = MapScancode(c.sc);
    EXPECT_EQ(got.kind, c.kind) << SDL_GetScancodeName(c.sc);
    // The code means nothing without a key, so it is compared only where one is expected.
    if (c.kind != MappedKey::kNone) {
      EXPECT_EQ(got.code, c.code) << SDL_GetScancodeName(c.sc);
    }
  }
}

TEST(KeyMapTest, NoTwoPositionsShareAKeyExceptThePairsOfThePcKeyboard) {
  // Left and right SHIFT, CTRL, the two RETURNs and the two keys beside RETURN are one PC-98
  // key each; any other clash would make a row read a key that is not held.
  int users[256] = {};
  // Takes in numbers that SDL gives no name to as well; those should come back as kNone and count
  // for nothing.
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const MappedKey k = MapScancode(static_cast<SDL_Scancode>(sc));
    // Locks are left out: four positions give KANA, which would break the limit below. The code is
    // a uint8_t, so it cannot index past the 256 counters.
    if (k.kind == MappedKey::kKey) ++users[k.code];
  }
  for (int code = 0; code < 256; ++code) {
    // The "]" key is the one reached from both BACKSLASH and NONUSHASH.
    const bool pair = code == key::kShift || code == key::kCtrl || code == key::kReturn ||
                      code == *KeyByName("]");
    // An upper limit only: a code that no host key reaches has a count of 0 and passes. RETURN is
    // already at its limit of 2 with the main key and keypad ENTER, so mapping a third position to
    // it fails here.
    EXPECT_LE(users[code], pair ? 2 : 1) << "key code " << code;
  }
}

}  // namespace
}  // namespace pc98::sdl
