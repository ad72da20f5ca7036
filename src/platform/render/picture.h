// The picture a student sees: 640x400, composed from the machine's planes. Graphics dot rows
// are shown on two scan lines each; text cells are 8x20 with the 16-line glyph centred; text
// lies over graphics (unset text pixels show the graphics), reverse fills the cell and lets
// the strokes show the graphics through, blink hides a cell about 0.4 s of every 1.7 s,
// hidden cells show nothing; the eight digital colours.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace pc98 {

inline constexpr const char* kFontFile = "/usr/share/unifont/unifont_jp.hex";
inline constexpr const char* kFontPackage = "unifont";

class FontMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GNU Unifont's Japanese variant, read once; glyphs looked up by Unicode code point.
class Font : public GlyphSource {
 public:
  // Throws FontMissing with one line naming the file and the package.
  static Font Load(const std::string& path = kFontFile);
  // 16 rows of 16 bits (an 8-wide glyph in the high byte); width 8 or 16; nullptr if none.
  const uint16_t* Glyph(uint32_t code_point, int* width) const;
  // A JIS code (or a single-byte character below 100h) as 16 rows, for Kanji().
  bool JisGlyph(uint16_t jis, std::array<uint16_t, 16>& rows) const override;
  // A character code of the text plane (below 100h a single-byte character, otherwise a
  // Shift-JIS code) as 16 rows, laid out as JisGlyph's; nullptr if the font has none. Each
  // code is looked up once, so this is cheap enough for every cell of every picture.
  const std::array<uint16_t, 16>* CellGlyph(uint16_t code) const;
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct Picture {
  static constexpr int kWidth = 640, kHeight = 400;
  std::vector<uint32_t> rgb = std::vector<uint32_t>(kWidth * kHeight);  // 0x00RRGGBB
};

// The blink phase at a moment: visible about 1.3 s, hidden about 0.4 s, in turn.
bool BlinkVisible(uint64_t micros);
void Compose(const Machine& m, const Font& font, bool blink_visible, Picture& out);
void WritePng(const Picture& p, const std::string& path);  // throws std::runtime_error

}  // namespace pc98
