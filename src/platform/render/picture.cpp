#include "platform/render/picture.h"

#include <algorithm>
#include <string_view>

#include "runtime/sjis.h"

namespace pc98 {

namespace {

// The eight digital colours by colour code: bit 0 blue, bit 1 red, bit 2 green.
constexpr std::array<uint32_t, 8> kPalette = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                                              0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};

constexpr uint64_t kBlinkShownMicros = 1'300'000;
constexpr uint64_t kBlinkPeriodMicros = 1'700'000;

constexpr int kCellWidth = 8;
constexpr int kGlyphHeight = 16;

// The 16 rows a cell draws from, and which byte of each row falls in this cell.
const std::array<uint16_t, 16>* GlyphOf(const Font& font, const TextCell& c, int* shift) {
  *shift = 0;
  switch (c.part) {
    case TextCell::kSingle:
      return c.code < 0x100 ? font.CellGlyph(c.code) : nullptr;
    case TextCell::kLeft:
      return font.CellGlyph(c.code);
    case TextCell::kRight:
      *shift = 8;
      return font.CellGlyph(c.code);
    case TextCell::kHalf: {
      const char bytes[2] = {static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
      const char ch = rt::HalfGlyphChar(std::string_view(bytes, 2));
      return ch ? font.CellGlyph(static_cast<unsigned char>(ch)) : nullptr;
    }
  }
  return nullptr;
}

void DrawGraphics(const Machine& m, uint32_t* px) {
  for (int y = 0; y < Machine::kDotsY; ++y) {
    uint32_t* line = px + 2 * y * Picture::kWidth;
    for (int x = 0; x < Machine::kDotsX; ++x) line[x] = kPalette[m.dot(x, y) & 7];
    std::copy(line, line + Picture::kWidth, line + Picture::kWidth);
  }
}

// One text cell whose top-left pixel is `at`, `height` lines tall with the glyph centred.
void DrawCell(const std::array<uint16_t, 16>* glyph, int shift, uint32_t colour, bool reverse,
              int height, uint32_t* at) {
  const int top = (height - kGlyphHeight) / 2;
  for (int y = 0; y < height; ++y) {
    const int g = y - top;
    const unsigned bits =
        glyph && g >= 0 && g < kGlyphHeight ? ((*glyph)[g] << shift) >> 8 & 0xFF : 0;
    // Reverse cuts the strokes out of a filled cell: they show the graphics beneath.
    const unsigned paint = reverse ? ~bits & 0xFF : bits;
    if (!paint) continue;
    uint32_t* p = at + y * Picture::kWidth;
    for (int x = 0; x < kCellWidth; ++x)
      if (paint & (0x80u >> x)) p[x] = colour;
  }
}

}  // namespace

bool BlinkVisible(uint64_t micros) { return micros % kBlinkPeriodMicros < kBlinkShownMicros; }

void Compose(const Machine& m, const Font& font, bool blink_visible, Picture& out) {
  out.rgb.resize(Picture::kWidth * Picture::kHeight);
  uint32_t* const px = out.rgb.data();
  DrawGraphics(m, px);

  const int rows = std::clamp(m.console_rows(), 1, Machine::kRows);
  const int height = Picture::kHeight / rows;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < Machine::kColumns; ++col) {
      const TextCell& c = m.cell(col, row);
      if (!(c.attr & attr::kShown)) continue;
      if ((c.attr & attr::kBlink) && !blink_visible) continue;
      const bool reverse = c.attr & attr::kReverse;
      int shift = 0;
      const auto* glyph = GlyphOf(font, c, &shift);
      if (!glyph && !reverse) continue;
      DrawCell(glyph, shift, kPalette[attr::ColorOf(c.attr)], reverse, height,
               px + row * height * Picture::kWidth + col * kCellWidth);
    }
  }
}

}  // namespace pc98
