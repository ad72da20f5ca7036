#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/picture.h"

namespace pc98 {
namespace {

using Rows = std::array<uint16_t, 16>;

const Font& RealFont() {
  static const Font font = Font::Load();
  return font;
}

Rows RowsOf(const Font& font, uint32_t code_point, int* width) {
  const uint16_t* g = font.Glyph(code_point, width);
  Rows r{};
  if (g) std::copy(g, g + 16, r.begin());
  return r;
}

Rows ShiftedRight(Rows r, int by) {
  for (uint16_t& v : r) v = static_cast<uint16_t>(v >> by);
  return r;
}

TEST(FontTest, MissingFileNamesTheFileAndThePackageInOneLine) {
  const std::string path = "/nonexistent/unifont_jp.hex";
  try {
    Font::Load(path);
    FAIL() << "loading a missing font did not throw";
  } catch (const FontMissing& e) {
    EXPECT_EQ(std::string(e.what()),
              "drill: font file /nonexistent/unifont_jp.hex is missing (install the Debian "
              "package unifont)");
  }
}

TEST(FontTest, ReadsHalfAndFullWidthLinesAndPassesOverBadOnes) {
  const auto path = std::filesystem::path(testing::TempDir()) / "font_test_small.hex";
  {
    std::ofstream f(path, std::ios::binary);
    // Out of order on purpose, one line with CR LF, and lines that are not glyphs.
    f << "3042:" << std::string(60, '0') << "8001\r\n"
      << "0041:0000000018242442427E424242420000\n"
      << "# a comment\n"
      << "0042:00FF\n"
      << "0043:0000000018242442427E42424242000G\n"
      << "1F600:" << std::string(30, '0') << "ff\n"
      << "0044:FF000000000000000000000000000081";  // no line end at the end of the file
  }
  const Font font = Font::Load(path.string());

  int width = 0;
  const Rows a = RowsOf(font, 0x41, &width);
  EXPECT_EQ(width, 8);
  EXPECT_EQ(a[4], 0x1800) << "an 8-wide row belongs in the high byte";
  EXPECT_EQ(a[9], 0x7E00);

  const Rows hira = RowsOf(font, 0x3042, &width);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(hira[15], 0x8001);
  EXPECT_EQ(hira[0], 0);

  EXPECT_EQ(RowsOf(font, 0x1F600, &width)[15], 0xFF00) << "five-digit code points are read";
  EXPECT_EQ(RowsOf(font, 0x44, &width)[15], 0x8100) << "the last line needs no line end";
  EXPECT_EQ(font.Glyph(0x42, &width), nullptr) << "a short line is no glyph";
  EXPECT_EQ(font.Glyph(0x43, &width), nullptr) << "a line with a bad digit is no glyph";
  EXPECT_EQ(font.Glyph(0x45, &width), nullptr);
}

TEST(FontTest, EmptyFileIsRefused) {
  const auto path = std::filesystem::path(testing::TempDir()) / "font_test_empty.hex";
  std::ofstream(path) << "not a font\n";
  EXPECT_THROW(Font::Load(path.string()), FontMissing);
}

TEST(FontTest, JisCodesFindTheirUnicodeGlyphs) {
  struct Case {
    uint16_t jis;
    uint32_t code_point;
    const char* what;
  };
  const Case cases[] = {
      {0x0041, 0x0041, "'A', a single-byte character"},
      {0x00B6, 0xFF76, "half-width katakana ka"},
      {0x323D, 0x5316, "ka of kagaku, even row"},
      {0x2521, 0x30A1, "small katakana a, odd row, low cell"},
      {0x2560, 0x30E0, "katakana mu, odd row, high cell"},
      {0x5F21, 0x6F3E, "a kanji of the second level, past row 5Eh"},
      {0x2D21, 0x2460, "circled one, an NEC special character"},
  };
  for (const Case& c : cases) {
    Rows rows{};
    ASSERT_TRUE(RealFont().JisGlyph(c.jis, rows)) << c.what;
    int width = 0;
    const Rows expected = RowsOf(RealFont(), c.code_point, &width);
    ASSERT_NE(RealFont().Glyph(c.code_point, &width), nullptr) << c.what;
    EXPECT_EQ(rows, expected) << c.what;
  }
}

TEST(FontTest, DoubleByteCharacterWithHalfWidthGlyphIsCentred) {
  int width = 0;
  const Rows section = RowsOf(RealFont(), 0x00A7, &width);  // the section sign, JIS 2178
  ASSERT_EQ(width, 8);
  Rows rows{};
  ASSERT_TRUE(RealFont().JisGlyph(0x2178, rows));
  EXPECT_EQ(rows, ShiftedRight(section, 4));
}

TEST(FontTest, FullWidthBlankIsAnEmptyGlyph) {
  Rows rows;
  rows.fill(0xFFFF);
  ASSERT_TRUE(RealFont().JisGlyph(0x2121, rows));
  EXPECT_EQ(rows, Rows{});
}

TEST(FontTest, CodesWithoutAGlyphAreRefused) {
  struct Case {
    uint16_t jis;
    const char* what;
  };
  const Case cases[] = {
      {0x0001, "a control code"},       {0x0080, "a single byte with no character"},
      {0x2020, "a JIS cell below 21h"}, {0x217F, "a JIS cell above 7Eh"},
      {0x7F21, "a JIS row above 7Eh"},  {0x2921, "an empty JIS row (85 40h)"},
  };
  for (const Case& c : cases) {
    Rows rows{};
    EXPECT_FALSE(RealFont().JisGlyph(c.jis, rows)) << c.what;
  }
}

TEST(FontTest, CellGlyphsTakeShiftJisCodes) {
  Rows rows{};
  ASSERT_TRUE(RealFont().JisGlyph(0x323D, rows));
  const Rows* by_sjis = RealFont().CellGlyph(0x89BB);
  ASSERT_NE(by_sjis, nullptr);
  EXPECT_EQ(*by_sjis, rows);
  EXPECT_EQ(RealFont().CellGlyph(0x8540), nullptr) << "85xx has no CP932 character";
}

TEST(FontTest, MovedFontKeepsItsGlyphs) {
  Font a = Font::Load();
  Font b = std::move(a);
  Rows rows{};
  EXPECT_TRUE(b.JisGlyph(0x323D, rows));
}

}  // namespace
}  // namespace pc98
