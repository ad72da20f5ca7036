#include "platform/colors.h"

#include <gtest/gtest.h>

namespace pc98 {
namespace {

using namespace color;

// The attribute bytes the drills paint, from AttrBar's two values, and the text of a colour.
TEST(Colors, BandAndTextAttributesOfEachColour) {
  const struct {
    int color;
    uint8_t band, blinking_band, text;
  } cases[] = {
      {kBlack, 0x05, 0x07, 0x01},   {kBlue, 0x25, 0x27, 0x21},  {kRed, 0x45, 0x47, 0x41},
      {kMagenta, 0x65, 0x67, 0x61}, {kGreen, 0x85, 0x87, 0x81}, {kCyan, 0xA5, 0xA7, 0xA1},
      {kYellow, 0xC5, 0xC7, 0xC1},  {kWhite, 0xE5, 0xE7, 0xE1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(attr::Band(c.color), c.band) << "colour " << c.color;
    EXPECT_EQ(attr::High(c.color) * 16 + attr::kBlinkingBandLow, c.blinking_band)
        << "colour " << c.color;
    EXPECT_EQ(attr::ForColor(c.color), c.text) << "colour " << c.color;
    EXPECT_EQ(attr::ColorOf(c.band), c.color) << "colour " << c.color;
  }
}

}  // namespace
}  // namespace pc98
