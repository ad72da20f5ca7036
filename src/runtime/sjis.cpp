#include "runtime/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace rt {

namespace {

// One conversion descriptor for the length of one call.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; false when iconv meets a sequence it cannot convert.
  bool Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    // iconv's interface takes a non-const input pointer but never writes through it.
    std::string input(in);
    char* src = input.data();
    size_t src_left = input.size();
    char buf[256];
    while (src_left > 0) {
      char* dst = buf;
      size_t dst_left = sizeof buf;
      const size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

unsigned char Byte(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// Byte length of the character starting at s[i].
size_t CharLength(std::string_view s, size_t i) {
  return IsLeadByte(Byte(s, i)) && i + 1 < s.size() ? 2 : 1;
}

// Byte offset just behind the first `count` characters; s.size() when the text is shorter.
size_t OffsetAfter(std::string_view s, int count) {
  size_t i = 0;
  for (int k = 0; k < count && i < s.size(); ++k) i += CharLength(s, i);
  return i;
}

// Shift-JIS codes of the full-width forms (JIS row 3: digits 82 4F.., capitals 82 60..,
// small letters 82 81..).
constexpr unsigned char kFullLead = 0x82;
constexpr unsigned char kFullDigit0 = 0x4F;
constexpr unsigned char kFullCapitalA = 0x60;
constexpr unsigned char kFullSmallA = 0x81;

}  // namespace

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool IsHalfGlyph(std::string_view ch) {
  if (ch.size() != 2 || Byte(ch, 0) != 0x85) return false;
  const unsigned char t = Byte(ch, 1);
  return t >= 0x40 && t <= 0x9E && t != 0x7F;
}

std::string Sjis(std::string_view utf8) {
  Converter conv("CP932", "UTF-8");
  std::string out;
  if (!conv.Convert(utf8, out)) {
    throw std::invalid_argument("text that Shift-JIS cannot hold: " + std::string(utf8));
  }
  return out;
}

std::string Utf8(std::string_view sjis) {
  Converter conv("UTF-8", "CP932");
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    const size_t n = CharLength(sjis, i);
    const std::string_view ch = sjis.substr(i, n);
    i += n;
    if (const char c = HalfGlyphChar(ch); c != 0) {
      out += c;
    } else if (n == 1 && Byte(ch, 0) < 0x80) {
      out += ch;
    } else {
      std::string one;
      if (conv.Convert(ch, one) && !one.empty()) {
        out += one;
      } else {
        out += kReplacement;
      }
    }
  }
  return out;
}

std::string HalfGlyph(char c) {
  const auto a = static_cast<unsigned char>(c);
  // A character with no half glyph stays a plain byte, which shows one column all the same.
  if (a < 0x21 || a > 0x7E) return std::string(1, c);
  // Trail bytes run 40h.. and skip 7Fh, as every Shift-JIS trail byte does.
  const unsigned char trail = a < 0x60 ? a + 0x1F : a + 0x20;
  return std::string{'\x85', static_cast<char>(trail)};
}

char HalfGlyphChar(std::string_view ch) {
  if (!IsHalfGlyph(ch)) return 0;
  const unsigned char t = Byte(ch, 1);
  return static_cast<char>(t < 0x7F ? t - 0x1F : t - 0x20);
}

std::vector<std::string> Chars(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharLength(s, i);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

int CharCount(std::string_view s) {
  int count = 0;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) ++count;
  return count;
}

int SingleByteCount(std::string_view s) {
  int count = 0;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) count += CharLength(s, i) == 1;
  return count;
}

int DoubleByteCount(std::string_view s) {
  int count = 0;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) count += CharLength(s, i) == 2;
  return count;
}

int DisplayWidth(std::string_view s) {
  int width = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharLength(s, i);
    width += n == 2 && !IsHalfGlyph(s.substr(i, n)) ? 2 : 1;
    i += n;
  }
  return width;
}

int Find(std::string_view s, std::string_view needle, int start) {
  if (start < 1) start = 1;
  if (start > CharCount(s)) return 0;
  size_t i = OffsetAfter(s, start - 1);
  // Matches start on character boundaries only, so a trail byte and the next lead byte
  // never pass for a character they are not.
  for (int pos = start; i < s.size(); ++pos) {
    if (s.substr(i, needle.size()) == needle) return pos;
    i += CharLength(s, i);
  }
  return 0;
}

std::string Mid(std::string_view s, int start, int count) {
  if (start < 1) start = 1;
  const size_t from = OffsetAfter(s, start - 1);
  if (count < 0) return std::string(s.substr(from));
  const std::string_view rest = s.substr(from);
  return std::string(rest.substr(0, OffsetAfter(rest, count)));
}

std::string Left(std::string_view s, int count) {
  if (count <= 0) return {};
  return std::string(s.substr(0, OffsetAfter(s, count)));
}

std::string Right(std::string_view s, int count) {
  if (count <= 0) return {};
  const int total = CharCount(s);
  if (count >= total) return std::string(s);
  return std::string(s.substr(OffsetAfter(s, total - count)));
}

std::string ToFullWidth(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharLength(s, i);
    const unsigned char c = Byte(s, i);
    if (n == 2) {
      out += s.substr(i, 2);
    } else if (c >= '0' && c <= '9') {
      out += {static_cast<char>(kFullLead), static_cast<char>(kFullDigit0 + (c - '0'))};
    } else if (c >= 'A' && c <= 'Z') {
      out += {static_cast<char>(kFullLead), static_cast<char>(kFullCapitalA + (c - 'A'))};
    } else if (c >= 'a' && c <= 'z') {
      out += {static_cast<char>(kFullLead), static_cast<char>(kFullSmallA + (c - 'a'))};
    } else if (c == '.') {
      out += "\x81\x44";  // ．
    } else if (c == ' ') {
      out += "\x81\x40";  // the full-width blank
    } else {
      out += static_cast<char>(c);
    }
    i += n;
  }
  return out;
}

std::string ToHalfWidth(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharLength(s, i);
    if (n == 2 && Byte(s, i) == kFullLead) {
      const unsigned char t = Byte(s, i + 1);
      if (t >= kFullDigit0 && t < kFullDigit0 + 10) {
        out += static_cast<char>('0' + (t - kFullDigit0));
      } else if (t >= kFullCapitalA && t < kFullCapitalA + 26) {
        out += static_cast<char>('A' + (t - kFullCapitalA));
      } else if (t >= kFullSmallA && t < kFullSmallA + 26) {
        out += static_cast<char>('a' + (t - kFullSmallA));
      } else {
        out += s.substr(i, 2);
      }
    } else {
      out += s.substr(i, n);
    }
    i += n;
  }
  return out;
}

}  // namespace rt
