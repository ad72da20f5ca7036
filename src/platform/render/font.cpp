#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include "platform/render/picture.h"

namespace pc98 {

namespace {

using Rows = std::array<uint16_t, 16>;

constexpr int kNoDigit = -1;

constexpr std::array<int8_t, 256> MakeHexDigits() {
  std::array<int8_t, 256> t{};
  t.fill(kNoDigit);
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}
constexpr std::array<int8_t, 256> kHexDigits = MakeHexDigits();

int HexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

// Many times the size of any Unifont (4 MB): a file above it is no font, and is not read into
// memory to learn so.
constexpr size_t kMaxFontBytes = size_t{64} << 20;

std::string ReadWholeFile(const std::string& path) {
  const std::string missing =
      "font file " + path + " is missing (install the Debian package " + kFontPackage + ")";
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rbe"), &std::fclose);
  if (!f) {
    if (errno == ENOENT) throw FontMissing(missing);
    throw FontMissing("font file " + path + " cannot be read (" + std::strerror(errno) + ")");
  }
  const std::string too_large = "font file " + path + " is too large for a font (over " +
                                std::to_string(kMaxFontBytes >> 20) + " MiB)";
  struct stat st {};
  if (fstat(fileno(f.get()), &st) == 0 && st.st_size > static_cast<off_t>(kMaxFontBytes))
    throw FontMissing(too_large);
  std::string text;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // A device or a pipe says nothing of its size beforehand.
    if (text.size() + n > kMaxFontBytes) throw FontMissing(too_large);
    text.append(buf, n);
  }
  if (std::ferror(f.get())) {
    throw FontMissing("font file " + path + " cannot be read (" + std::strerror(errno) + ")");
  }
  return text;
}

// iconv from CP932 to UTF-32 for single characters, the descriptor kept open with the font.
class Cp932Decoder {
 public:
  Cp932Decoder() : cd_(iconv_open("UTF-32LE", "CP932")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error("iconv cannot convert from CP932");
    }
  }
  ~Cp932Decoder() { iconv_close(cd_); }
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;

  // The one code point the bytes stand for; 0 when they are not exactly one character.
  uint32_t Decode(const unsigned char* bytes, size_t len) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    std::memcpy(in, bytes, len);
    char* src = in;
    size_t src_left = len;
    unsigned char out[8];
    char* dst = reinterpret_cast<char*>(out);
    size_t dst_left = sizeof out;
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return 0;
    if (src_left != 0 || sizeof out - dst_left != 4) return 0;
    return static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 |
           static_cast<uint32_t>(out[2]) << 16 | static_cast<uint32_t>(out[3]) << 24;
  }

 private:
  iconv_t cd_;
};

bool IsPrintableSingleByte(uint16_t code) {
  return (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF);
}

// JIS X 0208 (row and cell bytes 21h-7Eh) to Shift-JIS; 0 for a code outside the table.
uint16_t JisToSjis(uint16_t jis) {
  const int j1 = jis >> 8, j2 = jis & 0xFF;
  if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return 0;
  const int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  const int s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
  return static_cast<uint16_t>(s1 << 8 | s2);
}

}  // namespace

struct Font::Impl {
  // The font as read, sorted by code point.
  std::vector<uint32_t> code_points;
  std::vector<Rows> rows;
  std::vector<uint8_t> widths;

  // Glyphs by character code of the text plane, resolved on first use: iconv and the search
  // run once per code, so composing a picture only reads this table.
  enum State : uint8_t { kUnknown, kPresent, kAbsent };
  std::vector<Rows> by_code = std::vector<Rows>(0x10000);
  std::vector<std::atomic<uint8_t>> state = std::vector<std::atomic<uint8_t>>(0x10000);
  std::mutex resolving;
  Cp932Decoder decoder;

  int Find(uint32_t cp) const {
    const auto it = std::lower_bound(code_points.begin(), code_points.end(), cp);
    if (it == code_points.end() || *it != cp) return -1;
    return static_cast<int>(it - code_points.begin());
  }

  bool Resolve(uint16_t code, Rows& out) {
    const bool single = code < 0x100;
    if (single && !IsPrintableSingleByte(code)) return false;
    const uint32_t cp = CodePointOf(code);
    if (cp == 0) return false;
    const int i = Find(cp);
    if (i < 0) return false;
    out = rows[i];
    // A double-byte character drawn from a half-width glyph sits in the middle of its 16 dots.
    if (!single && widths[i] == 8)
      for (uint16_t& r : out) r = static_cast<uint16_t>(r >> 4);
    return true;
  }

  const Rows* ByCode(uint16_t code) {
    uint8_t s = state[code].load(std::memory_order_acquire);
    if (s == kUnknown) {
      std::lock_guard<std::mutex> lock(resolving);
      s = state[code].load(std::memory_order_relaxed);
      if (s == kUnknown) {
        s = Resolve(code, by_code[code]) ? kPresent : kAbsent;
        state[code].store(s, std::memory_order_release);
      }
    }
    return s == kPresent ? &by_code[code] : nullptr;
  }

  // Lines "XXXX:" + 32 hex digits (8x16) or 64 (16x16); blank lines are passed over. The
  // number of the first line that is neither, or 0 when every line is.
  long Parse(const std::string& text) {
    code_points.reserve(text.size() / 40);
    rows.reserve(text.size() / 40);
    widths.reserve(text.size() / 40);
    const char* p = text.data();
    const char* const end = p + text.size();
    for (long line = 1; p < end; ++line) {
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (!eol) eol = end;
      if (!ParseLine(p, eol)) return line;
      p = eol + 1;
    }
    if (!std::is_sorted(code_points.begin(), code_points.end())) SortByCodePoint();
    return 0;
  }

  bool ParseLine(const char* p, const char* eol) {
    if (eol > p && eol[-1] == '\r') --eol;
    if (p == eol) return true;
    uint32_t cp = 0;
    int digits = 0;
    for (; p < eol && *p != ':'; ++p, ++digits) {
      const int d = HexDigit(*p);
      if (d == kNoDigit || digits == 6) return false;
      cp = cp << 4 | static_cast<uint32_t>(d);
    }
    if (p == eol || digits == 0) return false;
    ++p;
    const long len = eol - p;
    if (len != 32 && len != 64) return false;
    const int width = len == 32 ? 8 : 16;
    const int per_row = width / 4;
    Rows r{};
    for (int row = 0; row < 16; ++row) {
      unsigned v = 0;
      for (int k = 0; k < per_row; ++k) {
        const int d = HexDigit(*p++);
        if (d == kNoDigit) return false;
        v = v << 4 | static_cast<unsigned>(d);
      }
      r[row] = static_cast<uint16_t>(width == 8 ? v << 8 : v);
    }
    code_points.push_back(cp);
    rows.push_back(r);
    widths.push_back(static_cast<uint8_t>(width));
    return true;
  }

  // Every character the drills can show must have its glyph: each JIS X 0208 code CP932 has a
  // character for, and the printable single bytes (ASCII, half-width katakana). Resolving them
  // here also fills the table pictures read. Returns the codes (text-plane codes, as
  // CellGlyph takes) whose character has no glyph.
  std::vector<uint16_t> MissingGlyphs() {
    std::vector<uint16_t> missing;
    // A code without a glyph is missing only when CP932 has a character for it.
    auto check = [&](uint16_t code) {
      if (!ByCode(code) && CodePointOf(code) != 0) missing.push_back(code);
    };
    for (uint16_t code = 0; code < 0x100; ++code)
      if (IsPrintableSingleByte(code)) check(code);
    for (int j1 = 0x21; j1 <= 0x7E; ++j1)
      for (int j2 = 0x21; j2 <= 0x7E; ++j2) check(JisToSjis(static_cast<uint16_t>(j1 << 8 | j2)));
    return missing;
  }

  // The code point of a text-plane code (below 100h a single byte, otherwise Shift-JIS); 0
  // when CP932 has no character for it.
  uint32_t CodePointOf(uint16_t code) {
    const unsigned char b[2] = {static_cast<unsigned char>(code >> 8),
                                static_cast<unsigned char>(code & 0xFF)};
    return code < 0x100 ? decoder.Decode(b + 1, 1) : decoder.Decode(b, 2);
  }

  void SortByCodePoint() {
    std::vector<size_t> order(code_points.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return code_points[a] < code_points[b]; });
    std::vector<uint32_t> cps;
    std::vector<Rows> rs;
    std::vector<uint8_t> ws;
    for (size_t i : order) {
      // The first line for a code point wins, as it would have in a sorted file.
      if (!cps.empty() && cps.back() == code_points[i]) continue;
      cps.push_back(code_points[i]);
      rs.push_back(rows[i]);
      ws.push_back(widths[i]);
    }
    code_points = std::move(cps);
    rows = std::move(rs);
    widths = std::move(ws);
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

Font Font::Load(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  const std::string reinstall = std::string(" (reinstall the Debian package ") + kFontPackage + ")";
  Font font;
  if (const long line = font.impl_->Parse(text)) {
    throw FontMissing("font file " + path + " is damaged: line " + std::to_string(line) +
                      " is not a glyph" + reinstall);
  }
  if (font.impl_->code_points.empty()) {
    throw FontMissing("font file " + path + " holds no glyphs (install the Debian package " +
                      kFontPackage + ")");
  }
  const std::vector<uint16_t> missing = font.impl_->MissingGlyphs();
  if (!missing.empty()) {
    char first[16];
    std::snprintf(first, sizeof first, "U+%04X", font.impl_->CodePointOf(missing[0]));
    throw FontMissing("font file " + path + " lacks " + std::to_string(missing.size()) +
                      (missing.size() == 1 ? " glyph" : " glyphs") + " the drills show, " + first +
                      " the first" + reinstall);
  }
  return font;
}

const uint16_t* Font::Glyph(uint32_t code_point, int* width) const {
  const int i = impl_->Find(code_point);
  if (i < 0) return nullptr;
  if (width) *width = impl_->widths[i];
  return impl_->rows[i].data();
}

const std::array<uint16_t, 16>* Font::CellGlyph(uint16_t code) const { return impl_->ByCode(code); }

bool Font::JisGlyph(uint16_t jis, std::array<uint16_t, 16>& rows) const {
  const uint16_t code = jis < 0x100 ? jis : JisToSjis(jis);
  const Rows* g = code ? impl_->ByCode(code) : nullptr;
  if (!g) return false;
  rows = *g;
  return true;
}

}  // namespace pc98
