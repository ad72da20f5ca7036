#include "platform/headless/script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/keys.h"
#include "platform/machine.h"

namespace pc98 {
namespace {

bool IsModifier(uint8_t c) { return c == key::kShift || c == key::kCtrl || c == key::kGrph; }

bool IsControl(unsigned char ch) { return ch < 0x20 || ch == 0x7F; }

// Bytes of the well-formed UTF-8 character at text[i], 0 when none starts there.
size_t Utf8Length(std::string_view text, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = at(i);
  size_t n;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) low = 0xA0;   // no overlong form
    if (b == 0xED) high = 0x9F;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (i + n > text.size() || at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

// The code point of the well-formed UTF-8 character `c`.
char32_t CodePoint(std::string_view c) {
  const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(c[k])); };
  if (c.size() == 1) return b(0);
  char32_t cp = b(0) & (0x7F >> c.size());
  for (size_t k = 1; k < c.size(); ++k) cp = cp << 6 | (b(k) & 0x3F);
  return cp;
}

// Characters that would split a message's line or hide what it shows: the C1 controls, the
// line and paragraph separators, and the byte order mark a Windows editor puts first.
bool IsHidden(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF;
}

// Escapes `text` as Escaped does, stopping before the character that would take it past
// `limit` bytes; *all is set to whether every byte was taken.
std::string EscapeUpTo(std::string_view text, size_t limit, bool* all) {
  std::string s;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    std::string_view unit;
    char esc[8];
    size_t taken = 1;
    if (ch == 0) {
      unit = "\\0";
    } else if (ch == '\\') {
      unit = "\\\\";
    } else if (IsControl(ch) || (ch >= 0x80 && (taken = Utf8Length(text, i)) == 0)) {
      taken = 1;
      std::snprintf(esc, sizeof esc, "\\x%02X", ch);
      unit = esc;
    } else if (const char32_t cp = CodePoint(text.substr(i, taken)); IsHidden(cp)) {
      std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(cp));
      unit = esc;
    } else {
      unit = text.substr(i, taken);
    }
    if (s.size() + unit.size() > limit) break;
    s += unit;
    i += taken;
  }
  *all = i == text.size();
  return s;
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> w;
  std::istringstream in{std::string(s)};
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The keys named by the words of `words`, or the error.
std::string KeysOf(std::string_view verb, std::string_view words, std::vector<uint8_t>& keys) {
  for (const auto& w : Words(words)) {
    const auto code = KeyByName(w);
    if (!code) return "unknown key " + Echo(w);
    keys.push_back(*code);
  }
  if (keys.empty()) return std::string(verb) + " needs at least one key";
  return "";
}

// The command `verb` with its argument `rest` (trimmed) in `c`, or the error.
std::string Parse(std::string_view verb, std::string_view rest, ScriptCommand& c) {
  using C = ScriptCommand;
  if (verb == "idle") {
    c.kind = C::kIdle;
  } else if (verb == "tap") {
    c.kind = C::kTap;
    if (auto e = KeysOf(verb, rest, c.keys); !e.empty()) return e;
    std::stable_partition(c.keys.begin(), c.keys.end(), IsModifier);
  } else if (verb == "type") {
    // Kept as text, each chord made as it is typed: a long text costs its own size.
    c.kind = C::kType;
    if (rest.empty()) return "type needs a text";
    for (char ch : rest) {
      const auto b = static_cast<unsigned char>(ch);
      if (b >= 0x80) return "type takes printable ASCII only";
      if (IsControl(b) || !StrokeFor(ch)) return "no key types '" + Echo({&ch, 1}) + "'";
    }
    c.text = rest;
  } else if (verb == "press" || verb == "release") {
    c.kind = verb == "press" ? C::kPress : C::kRelease;
    return KeysOf(verb, rest, c.keys);
  } else if (verb == "after") {
    c.kind = C::kAfter;
    // Longer than the limit of a run is no use, and would wrap the deadline round.
    constexpr long kMaxMs = 10L * 24 * 3600 * 1000;
    const std::string digits(rest);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(digits.c_str(), &end, 10);
    // Digits only: strtol would also take a sign or leading blanks.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
        *end != '\0' || errno == ERANGE || v > kMaxMs)
      return "after needs a number of milliseconds";
    c.ms = static_cast<uint64_t>(v);
  } else if (verb == "lock") {
    c.kind = C::kLock;
    const auto w = Words(rest);
    if (w.size() != 2 || (w[0] != "KANA" && w[0] != "CAPS") || (w[1] != "on" && w[1] != "off"))
      return "lock takes KANA or CAPS, then on or off";
    c.lock = w[0] == "KANA" ? key::kKana : key::kCaps;
    c.on = w[1] == "on";
  } else if (verb == "clock") {
    c.kind = C::kClock;
    const auto t = ParseTimeOfDay(rest);
    if (!t) return "clock needs HH:MM:SS";
    c.seconds = SecondsOf(*t);
  } else if (verb == "dump" || verb == "peek") {
    c.kind = verb == "dump" ? C::kDump : C::kPeek;
    c.text = rest;
  } else if (verb == "png") {
    c.kind = C::kPng;
    if (rest.empty()) return "png needs a file name";
    // The system's calls would take the name only up to the NUL: another file.
    if (rest.find('\0') != std::string_view::npos)
      return "png file name holds a NUL byte: " + Escaped(rest);
    c.text = rest;
  } else {
    return "unknown command " + Echo(verb);
  }
  return "";
}

}  // namespace

ScriptLine ParseScriptLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] == '#') return {};
  line.remove_prefix(first);
  const size_t sp = line.find_first_of(" \t");
  const std::string_view verb = line.substr(0, sp);
  const std::string_view rest = sp == std::string_view::npos ? "" : Trimmed(line.substr(sp + 1));
  ScriptLine r;
  r.command.emplace();
  r.error = Parse(verb, rest, *r.command);
  if (!r.error.empty()) r.command.reset();
  return r;
}

LineRead ReadScriptLine(std::istream& in, std::string& line) {
  line.clear();
  for (;;) {
    const auto c = in.get();
    if (c == std::istream::traits_type::eof()) {
      if (in.bad()) return LineRead::kReadError;
      return line.empty() ? LineRead::kEnd : LineRead::kLine;
    }
    if (c == '\n') return LineRead::kLine;
    if (line.size() == kMaxScriptLine) return LineRead::kTooLong;
    line += static_cast<char>(c);
  }
}

std::string Escaped(std::string_view text) {
  bool all;
  return EscapeUpTo(text, std::string::npos, &all);
}

std::string Echo(std::string_view text) {
  constexpr size_t kMaxEcho = 80;
  bool all;
  std::string s = EscapeUpTo(text, kMaxEcho, &all);
  return all ? s : s + "...";
}

}  // namespace pc98
