// PC-98 key codes, their names, the key rows a drill reads and the tests it makes on them
// (a key alone, or beside its row's lock), and the bytes the keyboard buffer receives for the
// keys while a drill runs (editing keys get fixed codes, function keys none; printable keys
// follow the PC-98 ASCII layout, or its kana layout under the KANA lock).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc98 {

namespace key {
inline constexpr uint8_t kEsc = 0x00, kBs = 0x0E, kTab = 0x0F, kReturn = 0x1C, kSpace = 0x34,
                         kXfer = 0x35, kRollUp = 0x36, kRollDown = 0x37, kIns = 0x38, kDel = 0x39,
                         kUp = 0x3A, kLeft = 0x3B, kRight = 0x3C, kDown = 0x3D, kHome = 0x3E,
                         kHelp = 0x3F, kNfer = 0x51, kStop = 0x60, kCopy = 0x61, kF1 = 0x62,
                         kF10 = 0x6B, kShift = 0x70, kCaps = 0x71, kKana = 0x72, kGrph = 0x73,
                         kCtrl = 0x74;
// Main-keyboard digit d (0-9): 1-9 are codes 01h-09h, 0 is 0Ah.
constexpr uint8_t Digit(int d) { return d == 0 ? 0x0A : static_cast<uint8_t>(d); }
// Letters A-Z.
uint8_t Letter(char upper);
// Keypad digits 0-9.
uint8_t Keypad(int d);
inline constexpr uint8_t kKpMinus = 0x40, kKpSlash = 0x41, kKpStar = 0x45, kKpPlus = 0x49,
                         kKpEqual = 0x4D, kKpComma = 0x4F, kKpPoint = 0x50;
inline constexpr int kCount = 0x80;
}  // namespace key

// The key rows that KeyMatrixRow reads (E1h-ECh): the key code behind each bit, bit 0 first;
// -1 marks a bit that always reads 1. A bit is 0 while its key is held (KANA and CAPS: while
// the lock is set).
struct KeyRow {
  int row;
  int codes[8];
};
// clang-format off
inline constexpr KeyRow kKeyRows[] = {
    {0xE1, {0x43, 0x44, 0x45, 0x49, 0x4D, 0x4F, 0x50, 0x1C}},
    {0xE7, {0x08, 0x09, 0x27, 0x26, 0x30, 0x31, 0x32, 0x33}},
    {0xE8, {0x3E, 0x3A, 0x3C, 0x39, 0x73, 0x72, 0x70, 0x74}},
    {0xE9, {0x60, 0x62, 0x63, 0x64, 0x65, 0x66, 0x34, 0x00}},
    {0xEA, {0x0F, 0x3D, 0x3B, 0x3F, 0x61, 0x40, 0x41, 0x71}},
    {0xEB, {0x36, 0x37,   -1,   -1,   -1,   -1,   -1,   -1}},
    {0xEC, {0x0E, 0x35, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x38}},
};
// clang-format on

// A test that a key is pressed: its row, read once, has one of `values` (at most two). A key
// counts only while no other key of its row is held, its row's lock allowed where the test
// says so.
struct KeyTest {
  int row = 0;
  uint8_t values[2] = {};
  int count = 0;
  constexpr bool Accepts(uint8_t row_value) const {
    for (int i = 0; i < count; ++i)
      if (values[i] == row_value) return true;
    return false;
  }
};

namespace key_rows {
struct Place {
  int row, bit;
};
// A key outside the rows above has no test; asking for one stops the compilation.
constexpr Place PlaceOf(uint8_t code) {
  for (const KeyRow& r : kKeyRows)
    for (int bit = 0; bit < 8; ++bit)
      if (r.codes[bit] == code) return {r.row, bit};
  throw "the key is in none of the rows the drills read";
}
constexpr uint8_t Cleared(uint8_t value, int bit) {
  return static_cast<uint8_t>(value & ~(1u << bit));
}
}  // namespace key_rows

// The key held alone in its row.
constexpr KeyTest Alone(uint8_t code) {
  const key_rows::Place p = key_rows::PlaceOf(code);
  return {p.row, {key_rows::Cleared(0xFF, p.bit)}, 1};
}
// The key held alone, or alone beside the set lock of its row (the lock must share the row).
constexpr KeyTest AloneOrWithLock(uint8_t code, uint8_t lock) {
  const key_rows::Place p = key_rows::PlaceOf(code), l = key_rows::PlaceOf(lock);
  if (p.row != l.row) throw "the lock is in another row";
  const uint8_t alone = key_rows::Cleared(0xFF, p.bit);
  return {p.row, {alone, key_rows::Cleared(alone, l.bit)}, 2};
}
constexpr KeyTest AloneOrWithKana(uint8_t code) { return AloneOrWithLock(code, key::kKana); }
constexpr KeyTest AloneOrWithCaps(uint8_t code) { return AloneOrWithLock(code, key::kCaps); }
// Either of two keys of one row, held alone.
constexpr KeyTest EitherAlone(uint8_t a, uint8_t b) {
  const KeyTest ta = Alone(a), tb = Alone(b);
  if (ta.row != tb.row) throw "the keys are in different rows";
  return {ta.row, {ta.values[0], tb.values[0]}, 2};
}

// The key tests the drills make, by key.
namespace held {
inline constexpr KeyTest kReturn = Alone(key::kReturn);
inline constexpr KeyTest kEight = Alone(key::Digit(8)), kNine = Alone(key::Digit(9));
inline constexpr KeyTest kHome = AloneOrWithKana(key::kHome);
inline constexpr KeyTest kUp = AloneOrWithKana(key::kUp);
inline constexpr KeyTest kRight = AloneOrWithKana(key::kRight);
inline constexpr KeyTest kDel = AloneOrWithKana(key::kDel);
inline constexpr KeyTest kKanaLock = Alone(key::kKana);  // the lock set, nothing else held
inline constexpr KeyTest kSpace = Alone(key::kSpace);
inline constexpr KeyTest kEsc = Alone(key::kEsc);
inline constexpr KeyTest kDown = AloneOrWithCaps(key::kDown);
inline constexpr KeyTest kLeft = AloneOrWithCaps(key::kLeft);
inline constexpr KeyTest kHelp = AloneOrWithCaps(key::kHelp);
inline constexpr KeyTest kRollUpOrDown = EitherAlone(key::kRollUp, key::kRollDown);
inline constexpr KeyTest kBs = Alone(key::kBs);
}  // namespace held

// The key code for a drillsim key name ("ESC", "A", "KP+", "-", ...); nullopt if unknown.
std::optional<uint8_t> KeyByName(std::string_view name);
// The name of a key code, empty if it has none.
std::string_view KeyName(uint8_t code);

struct Modifiers {
  bool shift = false, ctrl = false, kana = false, caps = false;
};

// The byte the buffer receives for a press of `code` with these modifiers on the PC-98
// layout; nullopt when the key gives none (function keys, locks, modifiers, STOP, COPY, ...).
std::optional<uint8_t> KeyByte(uint8_t code, Modifiers mods);
// The byte of an editing key from the start-up table (ESC, RETURN, arrows, ROLL, ...), or
// nullopt when `code` is not an editing key. Used by back ends that take printable
// characters from the host's layout.
std::optional<uint8_t> EditingKeyByte(uint8_t code, bool shift);
// The key (and whether SHIFT is needed) that types the printable ASCII character c on the
// PC-98 layout ('(' is SHIFT+8, '+' SHIFT+;); nullopt if none does.
struct KeyStroke {
  uint8_t code;
  bool shift;
};
std::optional<KeyStroke> StrokeFor(char c);
// The half-width katakana byte the key gives under the KANA lock (Y: DDh, N: D0h).
std::optional<uint8_t> KanaByte(uint8_t code, bool shift);

}  // namespace pc98
