// PC-98 key codes, their names, and the bytes the keyboard buffer receives for them while a
// drill runs (editing keys get fixed codes, function keys none; printable keys follow the
// PC-98 ASCII layout, or its kana layout under the KANA lock).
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
