/*
 * Turns a host key position into the PC-98 key that stands for it. MapScancode works out the
 * regular runs (letters, digits, keypad digits, F1 to F10) by arithmetic, then picks out the lock
 * keys, and leaves the rest to a search of kTable. It keeps no state, so the same scancode gives
 * the same answer on each call.
 */
#include "platform/sdl/key_map.h"

#include "platform/keys.h"

namespace pc98::sdl {
namespace {

// There is no kind here: a match in the table is reported as kKey, so a lock key has to be handled
// in the switch of MapScancode instead.
struct Entry {
  SDL_Scancode sc;
  uint8_t code;
};

// Everything but the letters, digits and locks, which MapScancode works out itself.
constexpr Entry kTable[] = {
    {SDL_SCANCODE_ESCAPE, key::kEsc},
    {SDL_SCANCODE_MINUS, 0x0B},           // -
    {SDL_SCANCODE_EQUALS, 0x0C},          // ^ (where JIS keyboards have it)
    {SDL_SCANCODE_INTERNATIONAL3, 0x0D},  // the yen key
    {SDL_SCANCODE_BACKSPACE, key::kBs},
    {SDL_SCANCODE_TAB, key::kTab},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},   // @
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},  // [
    {SDL_SCANCODE_RETURN, key::kReturn},
    {SDL_SCANCODE_SEMICOLON, 0x26},   // ;
    {SDL_SCANCODE_APOSTROPHE, 0x27},  // :
    {SDL_SCANCODE_BACKSLASH, 0x28},   // ] (beside RETURN)
    {SDL_SCANCODE_NONUSHASH, 0x28},
    {SDL_SCANCODE_COMMA, 0x30},
    {SDL_SCANCODE_PERIOD, 0x31},
    {SDL_SCANCODE_SLASH, 0x32},
    {SDL_SCANCODE_INTERNATIONAL1, 0x33},  // _ (the JIS ro key)
    {SDL_SCANCODE_SPACE, key::kSpace},
    {SDL_SCANCODE_INTERNATIONAL4, key::kXfer},  // Henkan
    {SDL_SCANCODE_INTERNATIONAL5, key::kNfer},  // Muhenkan
    {SDL_SCANCODE_PAGEUP, key::kRollUp},
    {SDL_SCANCODE_PAGEDOWN, key::kRollDown},
    {SDL_SCANCODE_INSERT, key::kIns},
    {SDL_SCANCODE_DELETE, key::kDel},
    {SDL_SCANCODE_UP, key::kUp},
    {SDL_SCANCODE_LEFT, key::kLeft},
    {SDL_SCANCODE_RIGHT, key::kRight},
    {SDL_SCANCODE_DOWN, key::kDown},
    {SDL_SCANCODE_HOME, key::kHome},
    {SDL_SCANCODE_END, key::kHelp},
    {SDL_SCANCODE_KP_MINUS, key::kKpMinus},
    {SDL_SCANCODE_KP_DIVIDE, key::kKpSlash},
    {SDL_SCANCODE_KP_MULTIPLY, key::kKpStar},
    {SDL_SCANCODE_KP_PLUS, key::kKpPlus},
    {SDL_SCANCODE_KP_EQUALS, key::kKpEqual},
    {SDL_SCANCODE_KP_COMMA, key::kKpComma},
    {SDL_SCANCODE_KP_PERIOD, key::kKpPoint},
    {SDL_SCANCODE_KP_ENTER, key::kReturn},  // the PC-98 keypad has none; it is a RETURN
    {SDL_SCANCODE_PAUSE, key::kStop},
    {SDL_SCANCODE_PRINTSCREEN, key::kCopy},
    {SDL_SCANCODE_LSHIFT, key::kShift},
    {SDL_SCANCODE_RSHIFT, key::kShift},
    {SDL_SCANCODE_LCTRL, key::kCtrl},
    {SDL_SCANCODE_RCTRL, key::kCtrl},
    {SDL_SCANCODE_LALT, key::kGrph},
};

}  // namespace

MappedKey MapScancode(SDL_Scancode sc) {
  // SDL numbers A to Z in one run, so the offset from A picks the letter: D is 3 past A and gives
  // 'A' + 3 = 'D'.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return {MappedKey::kKey, key::Letter(static_cast<char>('A' + (sc - SDL_SCANCODE_A)))};
  // The modulo brings the last key of the run round to 0: 1 gives 0 + 1 = 1, 9 gives 8 + 1 = 9,
  // and 0 gives (9 + 1) % 10 = 0.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)  // SDL orders them 1..9, 0
    return {MappedKey::kKey, key::Digit((sc - SDL_SCANCODE_1 + 1) % 10)};
  // The keypad digits run in the same order, 0 after 9, and need the same modulo.
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0)
    return {MappedKey::kKey, key::Keypad((sc - SDL_SCANCODE_KP_1 + 1) % 10)};
  // Relies on the PC-98 codes from kF1 to kF10 being consecutive too. F11 lies outside the range
  // and ends as kNone.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return {MappedKey::kKey, static_cast<uint8_t>(key::kF1 + (sc - SDL_SCANCODE_F1))};
  switch (sc) {
    case SDL_SCANCODE_CAPSLOCK:
      return {MappedKey::kLock, key::kCaps};
    case SDL_SCANCODE_INTERNATIONAL2:  // Katakana/Hiragana
    case SDL_SCANCODE_LANG3:
    case SDL_SCANCODE_LANG4:
    case SDL_SCANCODE_RALT:
      return {MappedKey::kLock, key::kKana};
    default:
      break;
  }
  // Reached only by scancodes not settled above, so an entry for a letter or a lock key would have
  // no effect.
  for (const Entry& e : kTable)
    if (e.sc == sc) return {MappedKey::kKey, e.code};
  // The defaults of MappedKey make this kNone with code 0; the kind, not the code, says that there
  // is no key.
  return {};
}

}  // namespace pc98::sdl
