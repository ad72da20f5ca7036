/*
 * Checks the Shift-JIS text helpers against literal byte strings, so the expected values do not
 * depend on the conversion under test. The first test compares Sjis() and Utf8() with raw bytes;
 * later ones use both to build inputs and to turn results back into readable text, so a conversion
 * failure can show up in them too. Two edge cases recur: half glyphs, which take two bytes but one
 * column, and a lone lead byte at the end, which counts as a single-byte character. The tests
 * share only two constant strings and can run in any order.
 */
#include "runtime/sjis.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace rt {
namespace {

// Spelled as bytes rather than built with HalfGlyph(), so its arithmetic is not assumed: "(" is
// 28h, and 28h + 1Fh = 47h.
const std::string kOpen = "\x85\x47";   // the half glyph "("
const std::string kClose = "\x85\x48";  // the half glyph ")"

TEST(SjisTest, ConvertsSourceTextThroughCp932) {
  struct Case {
    const char* utf8;
    const char* sjis;
  } cases[] = {
      {"－", "\x81\x7C"}, {"①", "\x87\x40"},
      {"Ⅰ", "\x87\x54"},  {"ﾝ", "\xDD"},
      {"～", "\x81\x60"}, {"ー", "\x81\x5B"},
      {"Ａ", "\x82\x60"}, {"　", "\x81\x40"},
      {"abc", "abc"},     {"化学", "\x89\xBB\x8A\x77"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sjis(c.utf8), c.sjis) << c.utf8;
    EXPECT_EQ(Utf8(c.sjis), c.utf8) << c.utf8;
  }
  // The H converts before iconv stops at the emoji; Sjis() must throw rather than return that
  // partial text.
  EXPECT_THROW(Sjis("H\xF0\x9F\x98\x80"), std::invalid_argument) << "an emoji";
  EXPECT_THROW(Sjis("\xFF"), std::invalid_argument) << "a byte that is no UTF-8";
}

TEST(SjisTest, DumpsShowHalfGlyphsAsAsciiAndBadBytesAsReplacement) {
  EXPECT_EQ(Utf8(kOpen + Sjis("ＯＨ") + kClose + "2"), "(ＯＨ)2");
  EXPECT_EQ(Utf8("A\x82"), "A\xEF\xBF\xBD") << "a lone lead byte at the end";
  // The length of a character depends on its lead byte alone, so both bytes go as one character
  // and give one replacement, not two.
  EXPECT_EQ(Utf8("\x85\x7F"), "\xEF\xBF\xBD") << "85 7F is no half glyph";
}

TEST(SjisTest, HalfGlyphsCoverPrintableAsciiSkippingTrail7F) {
  struct Case {
    char c;
    unsigned char trail;
  } cases[] = {{'!', 0x40}, {'(', 0x47}, {')', 0x48}, {'0', 0x4F}, {'A', 0x60},
               {'_', 0x7E}, {'`', 0x80}, {'a', 0x81}, {'~', 0x9E}};
  // The table brackets the jump over 7Fh: "_" gives 5Fh + 1Fh = 7Eh, the next character gives 60h
  // + 20h = 80h.
  for (const Case& c : cases) {
    EXPECT_EQ(HalfGlyph(c.c), std::string({'\x85', static_cast<char>(c.trail)})) << c.c;
  }
  for (char c = 0x21; c <= 0x7E; ++c) {
    const std::string glyph = HalfGlyph(c);
    ASSERT_TRUE(IsHalfGlyph(glyph)) << c;
    EXPECT_EQ(HalfGlyphChar(glyph), c);
  }
  EXPECT_FALSE(IsHalfGlyph("\x85\x7F"));
  EXPECT_FALSE(IsHalfGlyph("\x85\x9F"));
  EXPECT_FALSE(IsHalfGlyph("\x82\x60"));
  EXPECT_EQ(HalfGlyphChar("A"), 0);
  EXPECT_EQ(HalfGlyph(' '), " ");
}

TEST(SjisTest, CountsAndWidthsTakeADoubleByteCharacterAsOne) {
  struct Case {
    std::string text;
    int chars, singles, doubles, width;
  } cases[] = {
      {Sjis("Ｈ2"), 2, 1, 1, 3},
      {Sjis("Ｈ2Ｏ"), 3, 1, 2, 5},
      {kOpen, 1, 0, 1, 1},
      {kClose, 1, 0, 1, 1},
      {kOpen + Sjis("ＯＨ") + kClose + "2", 5, 1, 4, 7},
      {Sjis("ｱｲ"), 2, 2, 0, 2},  // half-width katakana are single bytes
      {"A\x82", 2, 2, 0, 2},     // a lone lead byte at the end
      {"", 0, 0, 0, 0},
  };
  // The fifth case traced: half glyph 1, two full-width letters 2 + 2, half glyph 1, digit 1, so 5
  // characters fill 7 columns.
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    EXPECT_EQ(CharCount(c.text), c.chars);
    EXPECT_EQ(static_cast<int>(Chars(c.text).size()), c.chars);
    EXPECT_EQ(SingleByteCount(c.text), c.singles);
    EXPECT_EQ(DoubleByteCount(c.text), c.doubles);
    EXPECT_EQ(DisplayWidth(c.text), c.width);
  }
  EXPECT_EQ(Chars(Sjis("Ｈ2")), (std::vector<std::string>{Sjis("Ｈ"), "2"}));
}

TEST(SjisTest, FindCountsCharactersAndMatchesOnlyWholeCharacters) {
  const std::string nacl = Sjis("ＮａＣｌＣ");
  EXPECT_EQ(Find(nacl, Sjis("Ｃ")), 3);
  EXPECT_EQ(Find(nacl, Sjis("Ｃ"), 4), 5);
  EXPECT_EQ(Find(nacl, Sjis("Ｃ"), 6), 0);
  EXPECT_EQ(Find(nacl, Sjis("Ｘ")), 0);
  // The match at 2 lies before the start, so the search goes on to 5.
  EXPECT_EQ(Find("abcabc", "bc", 3), 5);
  // "ＡＢ" is 82 60 82 61: the bytes 60 82 straddle two characters.
  EXPECT_EQ(Find(Sjis("ＡＢ"), "\x60\x82"), 0);
  EXPECT_EQ(Find("abc", "", 2), 2);
  EXPECT_EQ(Find("abc", "", 4), 0);
  // An empty text has no character 1 to start from, so even an empty needle is not found.
  EXPECT_EQ(Find("", ""), 0);
}

TEST(SjisTest, CutsByCharacterPosition) {
  const std::string h2o = Sjis("Ｈ2Ｏ");
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {Mid(h2o, 2, 1), "2"},
      {Mid(h2o, 2), "2Ｏ"},
      {Mid(h2o, 3, 5), "Ｏ"},
      {Mid(h2o, 4), ""},
      {Mid(h2o, 1, 0), ""},
      {Left(h2o, 2), "Ｈ2"},
      {Left(h2o, 9), "Ｈ2Ｏ"},
      {Left(h2o, 0), ""},
      {Right(h2o, 1), "Ｏ"},
      {Right(h2o, 2), "2Ｏ"},
      {Right(h2o, 9), "Ｈ2Ｏ"},
      {Right(h2o, 0), ""},
      // "all the rest" written as the largest count
      {Mid(h2o, 2, INT_MAX), "2Ｏ"},
      {Left(h2o, INT_MAX), "Ｈ2Ｏ"},
      {Right(h2o, INT_MAX), "Ｈ2Ｏ"},
  };
  // INT_MAX needs no special case in Mid() and Left(), because the walk over characters stops at
  // the end of the text and never adds start and count.
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.got), c.expected);
}

TEST(SjisTest, ConvertsBetweenHalfAndFullWidth) {
  EXPECT_EQ(Utf8(ToFullWidth("Ab9. xz0")), "Ａｂ９．　ｘｚ０");
  EXPECT_EQ(Utf8(ToFullWidth("1+2=3")), "１+２=３") << "other signs stay";
  // ア is 83 41: its trail byte is the code of "A" and must stay as it is.
  EXPECT_EQ(ToFullWidth(Sjis("ア")), Sjis("ア"));
  EXPECT_EQ(ToHalfWidth(Sjis("ＮａＣｌ２Ｚｚ９")), "NaCl2Zz9");
  EXPECT_EQ(Utf8(ToHalfWidth(Sjis("（ＳＯ4）．　ア"))), "（SO4）．　ア")
      << "only Latin letters and digits become half width";
  EXPECT_EQ(ToHalfWidth(kOpen + "2"), kOpen + "2");
}

}  // namespace
}  // namespace rt
