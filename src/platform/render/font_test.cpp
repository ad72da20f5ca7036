/*
 * Checks how a font file is read, refused and looked up, using the Unifont installed on the
 * machine as the base. Load accepts a file only if it has a glyph for every character it checks
 * for, so tests that need a special file start from the whole installed text and add or remove
 * lines. Lookups go by Unicode code point, by JIS code or by the Shift-JIS code of a cell, and the
 * tests compare one way with another instead of with fixed drawings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/picture.h"
#include "support/scratch_dir.h"

namespace pc98 {
namespace {

using Rows = std::array<uint16_t, 16>;

// Loaded once, on first use, and shared: loading parses the whole file and resolves every code it
// checks. The tests only read from it.
const Font& RealFont() {
  static const Font font = Font::Load();
  return font;
}

// Returns blank rows and leaves `width` as it was when the font has no glyph, so a caller that
// must tell this from a blank glyph has to check Glyph itself.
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
              "font file /nonexistent/unifont_jp.hex is missing (install the Debian "
              "package unifont)");
  }
}

// The text of the installed font, to which a test adds or from which it takes lines.
const std::string& RealFontText() {
  // Read in binary so that line ends and length stay exactly as in the file; the tests below count
  // lines and cut by bytes.
  static const std::string text = [] {
    std::ifstream in(kFontFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return text;
}

std::string WriteFontFile(const testing_support::ScratchDir& scratch, const std::string& name,
                          const std::string& text) {
  const auto path = scratch / name;
  // The temporary stream is closed at the end of the statement, so the file is complete when the
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

TEST(FontTest, ReadsHalfAndFullWidthLines) {
  // Lines of private-use characters (the font has none) after the whole font: out of order on
  // purpose, one line with CR LF, a blank line, and no line end at the end of the file.
  const testing_support::ScratchDir scratch("font_test");
  // E042 before E041 breaks the order, which makes the parser sort; the lookup is a binary search
  // and would miss glyphs otherwise. The number of digits sets the width: 60 zeros and "8001" make
  // 64, so 16 dots, and 30 zeros and "ff" make 32, so 8 dots.
  const std::string path = WriteFontFile(
      scratch, "small.hex",
      RealFontText() + "E042:" + std::string(60, '0') + "8001\r\n" +
          "E041:0000000018242442427E424242420000\n\n" + "F0600:" + std::string(30, '0') + "ff\n" +
          "E044:FF000000000000000000000000000081");
  const Font font = Font::Load(path);

  int width = 0;
  const Rows a = RowsOf(font, 0xE041, &width);
  EXPECT_EQ(width, 8);
  // Two digits make a row here: the fifth pair is 18, stored as 1800h.
  EXPECT_EQ(a[4], 0x1800) << "an 8-wide row belongs in the high byte";
  EXPECT_EQ(a[9], 0x7E00);

  const Rows wide = RowsOf(font, 0xE042, &width);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(wide[15], 0x8001);
  EXPECT_EQ(wide[0], 0);

  EXPECT_EQ(RowsOf(font, 0xF0600, &width)[15], 0xFF00) << "five-digit code points are read";
  EXPECT_EQ(RowsOf(font, 0xE044, &width)[15], 0x8100) << "the last line needs no line end";
  EXPECT_EQ(font.Glyph(0xE045, &width), nullptr);
}

TEST(FontTest, DamagedOrIncompleteFileIsRefusedNamingFileLineAndPackage) {
  const std::string& real = RealFontText();
  // The number a line gets when added at the end: the line ends already there, plus one.
  const std::string next_line = std::to_string(std::count(real.begin(), real.end(), '\n') + 1);
  const std::string package = " (reinstall the Debian package unifont)";
  // Found by its code point alone: another release of the font may draw it otherwise.
  const size_t hiragana_a = real.find("\n3042:") + 1;
  // If the search fails, npos + 1 wraps round to 0, so 0 stands for "not found".
  ASSERT_NE(hiragana_a, 0u) << "the installed font has no hiragana a";
  std::string without_a = real;
  // Takes out the whole line with its line end, so the file stays well formed and only the check
  // for missing glyphs can refuse it.
  without_a.erase(hiragana_a, real.find('\n', hiragana_a) + 1 - hiragana_a);
  // Cutting 20 bytes removes the last line end and 19 digits, which leaves 13 or 45, neither a
  // valid length; that line's number is one below `next_line`. With everything from U+0080 on
  // removed, the first code reported is single byte A1h (U+FF61), because single bytes are checked
  // before the JIS table. They make up 63 of the 7399, the JIS codes the other 7336.
  const struct {
    const char* what;
    std::string text;
    std::string message;  // after "font file PATH "
  } cases[] = {
      {"a comment", "# a comment\n" + real, "is damaged: line 1 is not a glyph" + package},
      {"a short glyph", real + "E042:00FF\n",
       "is damaged: line " + next_line + " is not a glyph" + package},
      {"a bad digit", real + "E043:0000000018242442427E42424242000G\n",
       "is damaged: line " + next_line + " is not a glyph" + package},
      {"a digit too many", real + "E043:0000000018242442427E424242420000F\n",
       "is damaged: line " + next_line + " is not a glyph" + package},
      {"no code point", real + ":0000000018242442427E424242420000\n",
       "is damaged: line " + next_line + " is not a glyph" + package},
      {"the last line cut short", real.substr(0, real.size() - 20),
       "is damaged: line " + std::to_string(std::stol(next_line) - 1) + " is not a glyph" +
           package},
      {"hiragana a missing", without_a,
       "lacks 1 glyph the drills show, U+3042 the first" + package},
      {"the Japanese glyphs missing", real.substr(0, real.find("\n0080:") + 1),
       "lacks 7399 glyphs the drills show, U+FF61 the first" + package},
  };
  const testing_support::ScratchDir scratch("font_test");
  for (const auto& c : cases) {
    // The same name each time: opening the stream truncates the file of the case before.
    const std::string path = WriteFontFile(scratch, "damaged.hex", c.text);
    try {
      Font::Load(path);
      ADD_FAILURE() << c.what << ": the font was taken";
    } catch (const FontMissing& e) {
      EXPECT_EQ(std::string(e.what()), "font file " + path + " " + c.message) << c.what;
    }
  }
}

// The text already fails at its first character, as 'n' is no hex digit.
TEST(FontTest, EmptyFileIsRefused) {
  const testing_support::ScratchDir scratch("font_test");
  const auto path = scratch / "empty.hex";
  std::ofstream(path) << "not a font\n";
  EXPECT_THROW(Font::Load(path.string()), FontMissing);
}

// The cases cover the branches of the conversion to Shift-JIS. 323Dh has an even row and gives
// 89BBh; 2521h and 2560h share an odd row and give 8340h and 8380h, on either side of the unused
// 7Fh; 5F21h lies past row 5Eh and gives E040h.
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
    // Without this, a missing glyph would make `expected` blank and could pass for a match.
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
  // An 8-dot row sits in the high byte, bits 15 to 8. Shifted by 4 it takes bits 11 to 4, with
  // four empty dots on each side.
  EXPECT_EQ(rows, ShiftedRight(section, 4));
}

TEST(FontTest, FullWidthBlankIsAnEmptyGlyph) {
  Rows rows;
  // Filled with set dots first, so the test fails unless JisGlyph really writes the blank rows.
  rows.fill(0xFFFF);
  ASSERT_TRUE(RealFont().JisGlyph(0x2121, rows));
  EXPECT_EQ(rows, Rows{});
}

// The codes fail at different stages: the single bytes are not printable, three JIS codes lie
// outside 21h to 7Eh, and 2921h converts to 8540h, for which CP932 has no character.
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
  // 89BBh is the Shift-JIS form of JIS 323Dh, so both calls must reach the same glyph.
  const Rows* by_sjis = RealFont().CellGlyph(0x89BB);
  ASSERT_NE(by_sjis, nullptr);
  EXPECT_EQ(*by_sjis, rows);
  EXPECT_EQ(RealFont().CellGlyph(0x8540), nullptr) << "85xx has no CP932 character";
}

TEST(FontTest, MovedFontKeepsItsGlyphs) {
  Font a = Font::Load();
  // The move hands over the pointer to the glyph tables, so `b` answers from the tables `a`
  // loaded; `a` is not used again.
  Font b = std::move(a);
  Rows rows{};
  EXPECT_TRUE(b.JisGlyph(0x323D, rows));
}

}  // namespace
}  // namespace pc98
