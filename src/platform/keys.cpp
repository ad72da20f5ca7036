/*
 * Translates between key codes, key names, characters and buffer bytes by linear search through
 * two constant tables. One table holds the keys whose characters depend on the layout, the other
 * the remaining named keys, SPACE among them; no code or name stands in both. KeyByte is the main
 * path: it asks EditingKeyByte first, then finds the key's layout entry and applies KANA, SHIFT,
 * CAPS and CTRL in that order. StrokeFor goes the other way, from a character to a key and its
 * SHIFT state. Nothing here is kept between calls, so they may come in any order.
 */
#include "platform/keys.h"

#include <array>
#include <cstring>
#include <string>

namespace pc98 {
namespace {

struct KeyInfo {
  uint8_t code;
  const char* name;
  char plain;    // the unshifted character, 0 if none
  char shifted;  // the character with SHIFT, 0 if none
  // 0 on the keypad entries, which KanaByte takes as "no kana".
  uint8_t kana;  // half-width katakana under the KANA lock
  // Repeats `kana` where SHIFT changes nothing, so that KanaByte needs no fallback: key 3 has B1h
  // and A7h, key 1 has C7h twice.
  uint8_t kana_shifted;
};

// The PC-98 main keyboard and keypad, with the ASCII and kana layouts.
// clang-format off
constexpr KeyInfo kKeys[] = {
    {0x01, "1", '1', '!', 0xC7, 0xC7}, {0x02, "2", '2', '"', 0xCC, 0xCC},
    {0x03, "3", '3', '#', 0xB1, 0xA7}, {0x04, "4", '4', '$', 0xB3, 0xA9},
    {0x05, "5", '5', '%', 0xB4, 0xAA}, {0x06, "6", '6', '&', 0xB5, 0xAB},
    {0x07, "7", '7', '\'', 0xD4, 0xAC}, {0x08, "8", '8', '(', 0xD5, 0xAD},
    {0x09, "9", '9', ')', 0xD6, 0xAE}, {0x0A, "0", '0', 0, 0xDC, 0xA6},
    {0x0B, "-", '-', '=', 0xCE, 0xCE}, {0x0C, "^", '^', '`', 0xCD, 0xCD},
    {0x0D, "\\", '\\', '|', 0xB0, 0xB0}, {0x10, "Q", 'q', 'Q', 0xC0, 0xC0},
    {0x11, "W", 'w', 'W', 0xC3, 0xC3}, {0x12, "E", 'e', 'E', 0xB2, 0xA8},
    {0x13, "R", 'r', 'R', 0xBD, 0xBD}, {0x14, "T", 't', 'T', 0xB6, 0xB6},
    {0x15, "Y", 'y', 'Y', 0xDD, 0xDD}, {0x16, "U", 'u', 'U', 0xC5, 0xC5},
    {0x17, "I", 'i', 'I', 0xC6, 0xC6}, {0x18, "O", 'o', 'O', 0xD7, 0xD7},
    {0x19, "P", 'p', 'P', 0xBE, 0xBE}, {0x1A, "@", '@', '~', 0xDE, 0xDE},
    {0x1B, "[", '[', '{', 0xDF, 0xA2}, {0x1D, "A", 'a', 'A', 0xC1, 0xC1},
    {0x1E, "S", 's', 'S', 0xC4, 0xC4}, {0x1F, "D", 'd', 'D', 0xBC, 0xBC},
    {0x20, "F", 'f', 'F', 0xCA, 0xCA}, {0x21, "G", 'g', 'G', 0xB7, 0xB7},
    {0x22, "H", 'h', 'H', 0xB8, 0xB8}, {0x23, "J", 'j', 'J', 0xCF, 0xCF},
    {0x24, "K", 'k', 'K', 0xC9, 0xC9}, {0x25, "L", 'l', 'L', 0xD8, 0xD8},
    {0x26, ";", ';', '+', 0xDA, 0xDA}, {0x27, ":", ':', '*', 0xB9, 0xB9},
    {0x28, "]", ']', '}', 0xD1, 0xA3}, {0x29, "Z", 'z', 'Z', 0xC2, 0xAF},
    {0x2A, "X", 'x', 'X', 0xBB, 0xBB}, {0x2B, "C", 'c', 'C', 0xBF, 0xBF},
    {0x2C, "V", 'v', 'V', 0xCB, 0xCB}, {0x2D, "B", 'b', 'B', 0xBA, 0xBA},
    {0x2E, "N", 'n', 'N', 0xD0, 0xD0}, {0x2F, "M", 'm', 'M', 0xD3, 0xD3},
    {0x30, ",", ',', '<', 0xC8, 0xA4}, {0x31, ".", '.', '>', 0xD9, 0xA1},
    {0x32, "/", '/', '?', 0xD2, 0xA5}, {0x33, "_", '_', '_', 0xDB, 0xDB},
    {0x42, "KP7", '7', '7', 0, 0}, {0x43, "KP8", '8', '8', 0, 0},
    {0x44, "KP9", '9', '9', 0, 0}, {0x46, "KP4", '4', '4', 0, 0},
    {0x47, "KP5", '5', '5', 0, 0}, {0x48, "KP6", '6', '6', 0, 0},
    {0x4A, "KP1", '1', '1', 0, 0}, {0x4B, "KP2", '2', '2', 0, 0},
    {0x4C, "KP3", '3', '3', 0, 0}, {0x4E, "KP0", '0', '0', 0, 0},
    {0x40, "KP-", '-', '-', 0, 0}, {0x41, "KP/", '/', '/', 0, 0},
    {0x45, "KP*", '*', '*', 0, 0}, {0x49, "KP+", '+', '+', 0, 0},
    {0x4D, "KP=", '=', '=', 0, 0}, {0x4F, "KP,", ',', ',', 0, 0},
    {0x50, "KP.", '.', '.', 0, 0},
};
// clang-format on

struct NamedKey {
  // A key with a name but no layout entry; any byte it gives comes from the switch in
  // EditingKeyByte.
  uint8_t code;
  const char* name;
};

// clang-format off
constexpr NamedKey kSpecial[] = {
    {key::kEsc, "ESC"},       {key::kReturn, "RETURN"}, {key::kSpace, "SPACE"},
    {key::kBs, "BS"},         {key::kTab, "TAB"},       {key::kDel, "DEL"},
    {key::kIns, "INS"},       {key::kUp, "UP"},         {key::kDown, "DOWN"},
    {key::kLeft, "LEFT"},     {key::kRight, "RIGHT"},   {key::kHome, "HOME"},
    {key::kHelp, "HELP"},     {key::kRollUp, "ROLLUP"}, {key::kRollDown, "ROLLDOWN"},
    {key::kStop, "STOP"},     {key::kCopy, "COPY"},     {key::kXfer, "XFER"},
    {key::kNfer, "NFER"},     {key::kShift, "SHIFT"},   {key::kCtrl, "CTRL"},
    {key::kGrph, "GRPH"},     {key::kKana, "KANA"},     {key::kCaps, "CAPS"},
    {0x62, "F1"},             {0x63, "F2"},             {0x64, "F3"},
    {0x65, "F4"},             {0x66, "F5"},             {0x67, "F6"},
    {0x68, "F7"},             {0x69, "F8"},             {0x6A, "F9"},
    {0x6B, "F10"},
};
// clang-format on

const KeyInfo* Info(uint8_t code) {
  // Searches the layout table only: SPACE, RETURN or F1 give null here, so callers must check the
  // result.
  for (const auto& k : kKeys)
    if (k.code == code) return &k;
  return nullptr;
}

}  // namespace

namespace key {
// Capitals stand only in the `shifted` column, hence the search there. The range check keeps other
// shifted characters out: without it '!' would return the code of key 1. Anything but A-Z gives
// FFh, which is no key's code.
uint8_t Letter(char upper) {
  for (const auto& k : kKeys)
    if (k.shifted == upper && upper >= 'A' && upper <= 'Z') return k.code;
  return 0xFF;
}
uint8_t Keypad(int d) {
  // Indexed by digit. The codes follow the pad's layout, not the digits' order: 7, 8, 9 are
  // 42h-44h, while 1, 2, 3 are 4Ah-4Ch.
  static constexpr uint8_t kCodes[] = {0x4E, 0x4A, 0x4B, 0x4C, 0x46, 0x47, 0x48, 0x42, 0x43, 0x44};
  // d must not be negative; a larger number counts by its last digit, so 12 gives the code of
  // keypad 2.
  return kCodes[d % 10];
}
}  // namespace key

// The match is exact, including case: "A" is found, "a" is not. Digits need their prefix to mean
// the keypad: "7" is 07h, "KP7" is 42h.
std::optional<uint8_t> KeyByName(std::string_view name) {
  for (const auto& s : kSpecial)
    if (name == s.name) return s.code;
  for (const auto& k : kKeys)
    if (name == k.name) return k.code;
  return std::nullopt;
}

// The view points at a string literal of the tables, so it stays valid for the whole run.
std::string_view KeyName(uint8_t code) {
  for (const auto& s : kSpecial)
    if (s.code == code) return s.name;
  if (const KeyInfo* k = Info(code)) return k->name;
  return {};
}

std::optional<uint8_t> EditingKeyByte(uint8_t code, bool shift) {
  switch (code) {
    // clang-format off
    case key::kEsc: return 0x1B;
    case key::kReturn: return 0x0D;
    case key::kSpace: return 0x20;
    case key::kBs: return 0x08;
    case key::kTab: return 0x09;
    case key::kRollUp: return 0xF8;
    case key::kRollDown: return 0xF9;
    case key::kIns: return 0x12;
    case key::kDel: return 0x7F;
    case key::kUp: return 0x1E;
    case key::kLeft: return 0x1D;
    case key::kRight: return 0x1C;
    case key::kDown: return 0x1F;
    // The one editing key on which SHIFT makes a difference.
    case key::kHome: return shift ? 0x0B : 0x0C;
    case key::kHelp: return 0x01;
    default: return std::nullopt;
      // clang-format on
  }
}

std::optional<uint8_t> KanaByte(uint8_t code, bool shift) {
  const KeyInfo* k = Info(code);
  // Leaves out keys without a layout entry as well as the keypad, whose kana is 0.
  if (!k || !k->kana) return std::nullopt;
  return shift ? k->kana_shifted : k->kana;
}

std::optional<uint8_t> KeyByte(uint8_t code, Modifiers mods) {
  // Must come before the table lookup: these keys have no entry there and would otherwise give
  // nothing. It also keeps their bytes independent of KANA, CAPS and CTRL.
  if (auto b = EditingKeyByte(code, mods.shift)) return b;
  const KeyInfo* k = Info(code);
  if (!k) return std::nullopt;
  // 40h-50h holds the keypad entries and no others; StrokeFor relies on the same range.
  const bool keypad = code >= 0x40 && code <= 0x50;
  // Returns before CAPS and CTRL are looked at, so neither has an effect on a main key while KANA
  // is set.
  if (mods.kana && !keypad) return KanaByte(code, mods.shift);
  char c = mods.shift ? k->shifted : k->plain;
  // CAPS swaps the case instead of forcing capitals: with SHIFT, 'A' turns back into 'a'. The two
  // branches must stay exclusive, or the second would undo the first.
  if (c >= 'a' && c <= 'z' && mods.caps)
    c = static_cast<char>(c - 'a' + 'A');
  else if (c >= 'A' && c <= 'Z' && mods.caps)
    c = static_cast<char>(c - 'A' + 'a');
  // Tests the `shifted` column, not c, so CTRL gives the same byte whatever SHIFT and CAPS are: M
  // is 'M' - 'A' + 1 = 0Dh. Keys other than letters ignore CTRL and go on with c.
  if (mods.ctrl && k->shifted >= 'A' && k->shifted <= 'Z')
    return static_cast<uint8_t>(k->shifted - 'A' + 1);
  // Reached by SHIFT+0, whose shifted character is 0.
  if (!c) return std::nullopt;
  return static_cast<uint8_t>(c);
}

std::optional<KeyStroke> StrokeFor(char c) {
  // SPACE is not in the layout table, so the loop would not find it.
  if (c == ' ') return KeyStroke{key::kSpace, false};
  for (const auto& k : kKeys) {
    // No character is lost by this: each one on the keypad is also typed by a main key, '*' by
    // SHIFT+: for example.
    if (k.code >= 0x40 && k.code <= 0x50) continue;  // the main keyboard types
    // Checked before `shifted`, so '_', which its key types both ways, is reported without SHIFT.
    if (k.plain == c) return KeyStroke{k.code, false};
    if (k.shifted == c) return KeyStroke{k.code, true};
  }
  return std::nullopt;
}

}  // namespace pc98
