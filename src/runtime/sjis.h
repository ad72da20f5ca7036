// Shift-JIS text, as the drills keep it: std::string of Shift-JIS bytes. A double-byte
// character (lead byte 81h-9Fh or E0h-FCh) counts as one character; the PC-98 half glyphs
// (lead byte 85h, 85 40h '!' .. 85 9Eh '~') are double-byte characters one column wide.
// Character positions are 1-based, as the drills count them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

bool IsLeadByte(unsigned char b);
bool IsHalfGlyph(std::string_view ch);  // one character: 85h lead, 40h..9Eh trail

// UTF-8 (our sources) to Shift-JIS through glibc iconv "CP932". Throws std::invalid_argument
// for text CP932 cannot hold. "－" becomes 81 7Ch, "①" 87 40h, "Ⅰ" 87 54h, "ﾝ" DDh.
std::string Sjis(std::string_view utf8);
// Shift-JIS to UTF-8 for dumps and tests; a half glyph becomes its ASCII character.
std::string Utf8(std::string_view sjis);
// The PC-98 half glyph (85 xx) that shows the ASCII character c (21h..7Eh).
std::string HalfGlyph(char c);
// The ASCII character a half glyph shows, 0 if ch is none.
char HalfGlyphChar(std::string_view ch);

// The text split into characters (each one or two bytes); a lone lead byte at the end is a
// character of its own.
std::vector<std::string> Chars(std::string_view s);
int CharCount(std::string_view s);
int SingleByteCount(std::string_view s);
int DoubleByteCount(std::string_view s);
// Columns on the text screen: 2 a double-byte character, 1 a single-byte one, 1 a half glyph.
int DisplayWidth(std::string_view s);

// Position (1-based, in characters) of needle in s at or after character `start`; 0 if none.
// An empty needle is found at `start` when start is within the text.
int Find(std::string_view s, std::string_view needle, int start = 1);
// Characters from `start` (1-based), `count` of them (all to the end when count < 0).
std::string Mid(std::string_view s, int start, int count = -1);
std::string Left(std::string_view s, int count);
std::string Right(std::string_view s, int count);

// Half width to full width: ASCII letters, digits, the point and the blank; other characters
// are kept. Full width to half width: full-width Latin letters and digits; others kept.
std::string ToFullWidth(std::string_view s);
std::string ToHalfWidth(std::string_view s);

}  // namespace rt
