// The eight colours of the PC-98's digital palette and the text attribute bytes made of them:
// the plain text of a colour, and the bands (reversed, maybe blinking) that AttrBar paints.
#pragma once

#include <cstdint>

namespace pc98 {

namespace color {
inline constexpr int kBlack = 0, kBlue = 1, kRed = 2, kMagenta = 3, kGreen = 4, kCyan = 5,
                     kYellow = 6, kWhite = 7;
}  // namespace color

// Attribute bits of a text cell: bit 0 shown, bit 1 blink, bit 2 reverse, bits 5-7 colour.
namespace attr {
inline constexpr uint8_t kShown = 0x01, kBlink = 0x02, kReverse = 0x04;
// What printing in colour c writes: shown, neither blinking nor reversed.
constexpr uint8_t ForColor(int c) { return static_cast<uint8_t>(c * 32 + kShown); }
constexpr int ColorOf(uint8_t a) { return a >> 5; }

// A band's attribute byte is written as two hexadecimal digits: the high one is twice the
// colour code (AttrBar's KK1), the low one says how the cells show (KK2).
constexpr int High(int c) { return 2 * c; }
inline constexpr int kBandLow = kShown | kReverse;                   // 5: the cells filled
inline constexpr int kBlinkingBandLow = kShown | kReverse | kBlink;  // 7: and blinking
constexpr uint8_t Band(int c) { return static_cast<uint8_t>(High(c) * 16 + kBandLow); }
}  // namespace attr

}  // namespace pc98
