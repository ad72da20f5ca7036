// make_test_font FILE: writes the font the scenarios draw with, a .hex file in the installed
// font's format with a glyph for every character CP932 has (each printable single byte and each
// double-byte code). A glyph shows its code point's hex digits, so a picture still says which
// character stands where, and it depends on nothing but the code point: the scenarios' graphics
// lines stay the same whichever release of the installed font a machine has.
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// 3x5 hex digits, a row's three dots in the low bits.
// clang-format off
constexpr std::array<std::array<uint8_t, 5>, 16> kDigits = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {7, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {7, 4, 4, 4, 7}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4},
}};
// clang-format on

using Rows = std::array<uint16_t, 16>;

// Puts hex digit `digit` with its top row at `top` and its left dot at `left` (0 the leftmost
// of `width` dots).
void PutDigit(Rows& rows, int digit, int top, int left, int width) {
  for (int r = 0; r < 5; ++r)
    rows[top + r] |= static_cast<uint16_t>(kDigits[digit][r] << (width - 3 - left));
}

// The code point of one CP932 character; 0 when the bytes are none.
class Cp932 {
 public:
  Cp932() : cd_(iconv_open("UTF-32LE", "CP932")) {}
  ~Cp932() {
    if (ok()) iconv_close(cd_);
  }
  Cp932(const Cp932&) = delete;
  Cp932& operator=(const Cp932&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  uint32_t Decode(const std::string& bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string in = bytes;
    char* src = in.data();
    size_t src_left = in.size();
    std::array<unsigned char, 8> out{};
    char* dst = reinterpret_cast<char*>(out.data());
    size_t dst_left = out.size();
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return 0;
    if (src_left != 0 || out.size() - dst_left != 4) return 0;
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
  }

 private:
  iconv_t cd_;
};

std::set<uint32_t> Cp932CodePoints(Cp932& cp932) {
  std::set<uint32_t> code_points;
  auto add = [&](const std::string& bytes) {
    if (const uint32_t cp = cp932.Decode(bytes)) code_points.insert(cp);
  };
  for (int b = 0x20; b <= 0xDF; ++b)
    if (b <= 0x7E || b >= 0xA1) add(std::string(1, static_cast<char>(b)));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F) add({static_cast<char>(lead), static_cast<char>(trail)});
  }
  return code_points;
}

// Half-width characters (Latin-1 and the half-width katakana) are 8 dots wide, as in the
// installed font; the blanks are empty.
std::string GlyphLine(uint32_t cp) {
  const bool narrow = cp < 0x100 || (cp >= 0xFF61 && cp <= 0xFF9F);
  const int width = narrow ? 8 : 16;
  Rows rows{};
  if (cp != 0x20 && cp != 0x3000) {
    if (narrow) {
      PutDigit(rows, cp >> 4 & 0xF, 3, 2, width);
      PutDigit(rows, cp & 0xF, 9, 2, width);
    } else {
      PutDigit(rows, cp >> 12 & 0xF, 3, 3, width);
      PutDigit(rows, cp >> 8 & 0xF, 3, 9, width);
      PutDigit(rows, cp >> 4 & 0xF, 9, 3, width);
      PutDigit(rows, cp & 0xF, 9, 9, width);
    }
  }
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X:", static_cast<unsigned>(cp));
  std::string line = buf;
  for (uint16_t r : rows) {
    std::snprintf(buf, sizeof buf, narrow ? "%02X" : "%04X", r);
    line += buf;
  }
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_font FILE\n");
    return 2;
  }
  Cp932 cp932;
  if (!cp932.ok()) {
    std::fprintf(stderr, "make_test_font: iconv cannot convert from CP932\n");
    return 1;
  }
  std::string text;
  for (uint32_t cp : Cp932CodePoints(cp932)) text += GlyphLine(cp);
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(argv[1], "wb"), &std::fclose);
  if (!f || std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() ||
      std::fclose(f.release()) != 0) {
    std::fprintf(stderr, "make_test_font: cannot write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
