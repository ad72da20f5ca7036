/*
 * Composes pictures from a machine with known contents and checks single pixels, whole cells or a
 * full golden PNG. The drawing cases set up a Screen, write to its machine's planes and call its
 * Compose, which returns a Picture that no longer depends on the Screen. With 20 text rows a cell
 * is 400 / 20 = 20 lines high and its glyph starts (20 - 16) / 2 = 2 lines down, which fixes the
 * expected coordinates. Two further cases cover the blink timing and a PNG that cannot be written.
 */
#include "platform/render/picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>

#include "runtime/sjis.h"
#include "support/null_backend.h"
#include "support/scratch_dir.h"

namespace pc98 {
namespace {

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

const Font& TheFont() {
  // Loaded at the first call and shared by the cases; if Load throws, the static stays unset and
  // the next call tries again.
  static const Font font = Font::Load();
  return font;
}

// The font the build makes for the tests: the golden pictures drawn with it stay the same
// whichever release of the installed font a machine has.
const Font& TestFont() {
  static const Font font = Font::Load(DRILLS_TEST_FONT);
  return font;
}

// The member order matters: the machine is built from backend and font, so both must be declared
// before it. The font is only referred to and must outlive the Screen, as the static fonts above
// do.
struct Screen {
  testing_support::NullBackend backend;
  const Font& font;
  Machine m{backend, &font};
  explicit Screen(const Font& f = TheFont()) : font(f) { m.SetConsoleRows(20); }

  Picture Compose(bool blink_visible = true) const {
    Picture p;
    // The qualification is needed: inside this member an unqualified Compose would find only the
    // member itself.
    pc98::Compose(m, font, blink_visible, p);
    return p;
  }
  void Text(int col, int row, int color, const std::string& sjis) {
    m.Locate(col, row);
    m.Color(color);
    m.Print(sjis);
  }
};

uint32_t At(const Picture& p, int x, int y) { return p.rgb[y * Picture::kWidth + x]; }

// Fills p, whose rgb must already hold 640x400 pixels; false if the file cannot be read or has
// another size.
bool ReadPng(const std::string& path, Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  // Checked before decoding, because the loop below takes three bytes for each pixel of p and
  // would run past the end of a smaller image.
  if (image.width != Picture::kWidth || image.height != Picture::kHeight) {
    png_image_free(&image);
    return false;
  }
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  for (size_t i = 0; i < p.rgb.size(); ++i)
    p.rgb[i] = static_cast<uint32_t>(bytes[3 * i]) << 16 |
               static_cast<uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
  return true;
}

// A missing golden is written and the test fails, so that a person looks at it first.
void ExpectMatchesGolden(const Picture& actual, const std::string& name) {
  const auto golden = std::filesystem::path(__FILE__).parent_path() / "testdata" / name;
  if (!std::filesystem::exists(golden)) {
    WritePng(actual, golden.string());
    FAIL() << "no golden picture: wrote " << golden << "; look at it before committing it";
  }
  Picture expected;
  // ASSERT_TRUE leaves only this function, so the calling test still goes on to its next golden
  // picture.
  ASSERT_TRUE(ReadPng(golden.string(), expected)) << "cannot read " << golden;
  long differing = 0;
  int first = -1;
  for (size_t i = 0; i < actual.rgb.size(); ++i)
    if (actual.rgb[i] != expected.rgb[i]) {
      // An index gives back its position by the width: 645 is x 645 % 640 = 5, y 645 / 640 = 1.
      if (first < 0) first = static_cast<int>(i);
      ++differing;
    }
  if (differing) {
    const testing_support::ScratchDir scratch("picture_test");
    const auto written = scratch / name;
    WritePng(actual, written.string());
    ADD_FAILURE() << differing << " pixels differ from " << golden << ", the first at ("
                  << first % Picture::kWidth << "," << first / Picture::kWidth
                  << "); the picture is in " << written;
  }
}

// A little of everything: a box, a filled box, a line, glyphs on the graphics plane, and
// text cells plain, double-byte, half glyphs, reversed, blinking and hidden.
void DrawFixture(Screen& s) {
  Machine& m = s.m;
  m.BoxFill(8, 8, 119, 47, 1);
  m.Box(4, 4, 123, 51, 7);
  m.Line(0, 40, 300, 70, 2);
  m.Kanji(136, 8, 0x323D, 0, 4);
  m.Kanji(152, 8, 0x2121, 0, 4);
  s.Text(1, 1, 7, "ABC");
  s.Text(6, 1, 5, rt::HalfGlyph('1') + rt::HalfGlyph('2'));
  s.Text(1, 2, 6, rt::Sjis("化学"));
  // Text takes the column before the row, PaintAttr the row, the first column and a count of
  // cells. Painting comes after printing, which gives the cells an attribute of its own.
  s.Text(1, 3, 7, "REV");
  m.PaintAttr(3, 0, 6, 0x45);  // red reversed, a cell wider than the text on each side
  s.Text(12, 5, 7, "BLINK");
  m.PaintAttr(5, 11, 7, 0xC7);  // yellow reversed blinking, over the line
  s.Text(12, 6, 7, "FLASH");
  m.PaintAttr(6, 12, 5, 0x63);  // magenta blinking
  s.Text(1, 7, 7, "HIDE");
  m.PaintAttr(7, 1, 4, 0xE4);  // reversed but not shown
  s.Text(20, 2, 4, rt::Sjis("ﾓﾙ"));
}

TEST(ComposeTest, FixtureMatchesGoldenPictures) {
  Screen s(TestFont());
  DrawFixture(s);
  ExpectMatchesGolden(s.Compose(true), "fixture_blink_visible.png");
  ExpectMatchesGolden(s.Compose(false), "fixture_blink_hidden.png");
}

TEST(ComposeTest, EachDotRowIsShownOnTwoScanLines) {
  Screen s;
  s.m.Line(5, 7, 5, 7, 3);
  const Picture p = s.Compose();
  EXPECT_EQ(At(p, 5, 14), 0xFF00FFu);
  EXPECT_EQ(At(p, 5, 15), 0xFF00FFu);
  EXPECT_EQ(At(p, 5, 13), kBlack);
  EXPECT_EQ(At(p, 5, 16), kBlack);
  EXPECT_EQ(At(p, 6, 14), kBlack);
}

// 'A' at column 1 of row 1: cell pixels x 8-15, y 20-39, glyph rows from y 22. Glyph row 5
// is 24h (strokes at x 10 and 13), row 8 is 42h (strokes at x 9 and 14); a red graphics line
// on dot row 15 lies under glyph rows 8 and 9.
struct LetterOverLine : Screen {
  // In the attribute bit 0 shows the cell, bit 1 makes it blink, bit 2 reverses it and the top
  // three bits are the colour: E5h is colour 7, reversed, shown and steady.
  explicit LetterOverLine(uint8_t attribute) {
    m.Line(0, 15, 639, 15, 2);
    Text(1, 1, 7, "A");
    m.PaintAttr(1, 1, 1, attribute);
  }
};

TEST(ComposeTest, TextStrokesShowTheirColourAndTheRestShowsGraphics) {
  const Picture p = LetterOverLine(attr::ForColor(4)).Compose();
  EXPECT_EQ(At(p, 9, 30), kGreen) << "a stroke over the line";
  EXPECT_EQ(At(p, 8, 30), kRed) << "the line between strokes";
  EXPECT_EQ(At(p, 10, 27), kGreen) << "a stroke off the line";
  EXPECT_EQ(At(p, 8, 27), kBlack) << "the empty graphics between strokes";
}

TEST(ComposeTest, ReverseFillsTheWholeCellAndStrokesShowGraphics) {
  const Picture p = LetterOverLine(0xE5).Compose();
  EXPECT_EQ(At(p, 9, 30), kRed) << "a stroke over the line shows the line";
  EXPECT_EQ(At(p, 10, 27), kBlack) << "a stroke off the line shows the empty graphics";
  EXPECT_EQ(At(p, 8, 30), kWhite) << "between strokes the cell is filled";
  EXPECT_EQ(At(p, 8, 20), kWhite) << "the blank line above the glyph is filled";
  EXPECT_EQ(At(p, 15, 39), kWhite) << "the blank line below the glyph is filled";
  EXPECT_EQ(At(p, 16, 30), kRed) << "the next cell is left alone";
  EXPECT_EQ(At(p, 8, 40), kBlack) << "the cell below is left alone";
}

TEST(ComposeTest, BlinkingAndHiddenCellsShowOnlyGraphicsWhenOff) {
  struct Case {
    uint8_t attribute;
    bool blink_visible;
    bool shown;
  };
  // The hidden cells E0h and E4h are tried with blink on, so that only the missing shown bit can
  // hide them; E5h with blink off proves that a steady cell ignores the phase.
  const Case cases[] = {
      {0xE3, true, true},  {0xE3, false, false}, {0xE7, true, true},  {0xE7, false, false},
      {0xE0, true, false}, {0xE4, true, false},  {0xE5, false, true},
  };
  for (const Case& c : cases) {
    const Picture p = LetterOverLine(c.attribute).Compose(c.blink_visible);
    bool only_graphics = true;
    for (int y = 20; y < 40; ++y)
      for (int x = 8; x < 16; ++x)
        only_graphics &= At(p, x, y) == (y == 30 || y == 31 ? kRed : kBlack);
    EXPECT_EQ(only_graphics, !c.shown) << "attribute " << std::hex << int{c.attribute}
                                       << (c.blink_visible ? ", blink on" : ", blink off");
  }
}

TEST(ComposeTest, DoubleByteCharacterSpansTwoCellsLeftHalfFirst) {
  Screen s;
  s.Text(2, 0, 7, rt::Sjis("化"));
  const Picture p = s.Compose();
  const auto* glyph = TheFont().CellGlyph(0x89BB);
  ASSERT_NE(glyph, nullptr);
  int wrong = 0;
  for (int g = 0; g < 16; ++g)
    for (int x = 0; x < 16; ++x) {
      // Bit 15 is the leftmost pixel: x 0-7 test the high byte in the cell at column 2, x 8-15 the
      // low byte in the cell at column 3. Swapped halves would therefore count as wrong.
      const bool set = (*glyph)[g] & (0x8000 >> x);
      wrong += At(p, 16 + x, 2 + g) != (set ? kWhite : kBlack);
    }
  EXPECT_EQ(wrong, 0) << "pixels of the glyph out of place";
}

TEST(ComposeTest, HalfGlyphIsDrawnAsItsAsciiCharacter) {
  Screen s;
  s.Text(0, 0, 7, rt::HalfGlyph('7'));
  s.Text(1, 0, 7, "7");
  const Picture p = s.Compose();
  int differing = 0, strokes = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 8; ++x) {
      differing += At(p, x, y) != At(p, x + 8, y);
      // Guards against a false pass: two blank cells would also be equal.
      strokes += At(p, x, y) == kWhite;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(strokes, 0) << "the half glyph was drawn blank";
}

TEST(ComposeTest, TwentyFiveRowsMakeSixteenLineCells) {
  Screen s;
  // 400 / 25 = 16 lines, just the glyph's height, so no blank line is left above or below it and
  // row 1 covers y 16-31.
  s.m.SetConsoleRows(25);
  s.Text(1, 1, 7, "A");
  s.m.PaintAttr(1, 1, 1, 0xE5);
  const Picture p = s.Compose();
  EXPECT_EQ(At(p, 9, 24), kBlack) << "glyph row 8 of a cell at y 16";
  EXPECT_EQ(At(p, 8, 24), kWhite);
  EXPECT_EQ(At(p, 8, 16), kWhite) << "the cell starts at y 16";
  EXPECT_EQ(At(p, 8, 15), kBlack);
  EXPECT_EQ(At(p, 8, 32), kBlack) << "the cell ends at y 31";
}

TEST(BlinkTest, VisibleForOnePointThreeSecondsThenHiddenForPointFour) {
  struct Case {
    uint64_t micros;
    bool visible;
  };
  // Both sides of each edge, then the same in the second period: 3'000'000 - 1'700'000 =
  // 1'300'000, the first hidden moment.
  const Case cases[] = {{0, true},          {1'299'999, true}, {1'300'000, false},
                        {1'699'999, false}, {1'700'000, true}, {3'000'000, false},
                        {3'399'999, false}, {3'400'000, true}};
  for (const Case& c : cases) EXPECT_EQ(BlinkVisible(c.micros), c.visible) << c.micros << " us";
}

TEST(PngTest, UnwritablePathThrows) {
  // A default Picture has the full 640x400 pixels and passes the size check, so the exception
  // comes from writing the file.
  EXPECT_THROW(WritePng(Picture{}, "/nonexistent/dir/picture.png"), std::runtime_error);
}

}  // namespace
}  // namespace pc98
