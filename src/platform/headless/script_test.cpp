#include "platform/headless/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <streambuf>

#include "platform/headless/headless.h"

namespace pc98 {
namespace {

using namespace std::string_literals;

// A command as one short line, to set against a table: the kind, then what it carries.
std::string Shown(const ScriptLine& l) {
  if (!l.error.empty()) return "error: " + l.error;
  if (!l.command) return "nothing";
  const ScriptCommand& c = *l.command;
  static const char* const kKinds[] = {"idle", "tap",   "type", "press", "release", "after",
                                       "lock", "clock", "dump", "peek",  "png"};
  std::string s = kKinds[c.kind];
  for (uint8_t k : c.keys) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", k);
    s += hex;
  }
  switch (c.kind) {
    case ScriptCommand::kType:
    case ScriptCommand::kDump:
    case ScriptCommand::kPeek:
    case ScriptCommand::kPng:
      s += " [" + c.text + "]";
      break;
    case ScriptCommand::kAfter:
      s += " " + std::to_string(c.ms);
      break;
    case ScriptCommand::kLock:
      s += (c.lock == key::kKana ? " KANA" : " CAPS") + std::string(c.on ? " on" : " off");
      break;
    case ScriptCommand::kClock:
      s += " " + std::to_string(c.seconds);
      break;
    default:
      break;
  }
  return s;
}

TEST(Script, EachLineIsOneCommandNothingOrTheReasonWhyNot) {
  const struct {
    std::string line;
    std::string want;
  } cases[] = {
      {"", "nothing"},
      {" \t ", "nothing"},
      {"  # tap A", "nothing"},
      {"\r", "nothing"},
      {"idle", "idle"},
      {"  idle  \r", "idle"},
      // Modifiers go down first whatever their place in the chord.
      {"tap A SHIFT", "tap 70 1D"},
      {"tap\tCTRL\tSTOP", "tap 74 60"},
      {"press SHIFT", "press 70"},
      {"release SHIFT A", "release 70 1D"},
      {"tap", "error: tap needs at least one key"},
      {"tap NOSUCH", "error: unknown key NOSUCH"},
      {"tap A\0B"s, "error: unknown key A\\0B"},
      // The text between its first and last blank, blanks inside kept.
      {"type  a b  ", "type [a b]"},
      {"type (2H2O)=", "type [(2H2O)=]"},
      {"type", "error: type needs a text"},
      // Every control byte is refused as a TAB is, a NUL too (no key types it).
      {"type a\tb", "error: no key types '\\x09'"},
      {"type a\0b"s, "error: no key types '\\0'"},
      {"type a\x01", "error: no key types '\\x01'"},
      {"type a\x7F", "error: no key types '\\x7F'"},
      {"type caf\xC3\xA9", "error: type takes printable ASCII only"},
      {"after 0", "after 0"},
      {"after 864000000", "after 864000000"},
      {"after 864000001", "error: after needs a number of milliseconds"},
      {"after +5", "error: after needs a number of milliseconds"},
      {"after", "error: after needs a number of milliseconds"},
      {"lock KANA on", "lock KANA on"},
      {"lock CAPS  off", "lock CAPS off"},
      {"lock NUM on", "error: lock takes KANA or CAPS, then on or off"},
      {"clock 23:59:59", "clock 86399"},
      {"clock 24:00:00", "error: clock needs HH:MM:SS"},
      {"dump", "dump []"},
      {"dump  after the\tanswer ", "dump [after the\tanswer]"},
      {"peek x", "peek [x]"},
      {"png out/a b.png", "png [out/a b.png]"},
      {"png", "error: png needs a file name"},
      // The system would take the name only up to the NUL: the whole name is shown.
      {"png a\0b.png"s, "error: png file name holds a NUL byte: a\\0b.png"},
      {"bogus", "error: unknown command bogus"},
      {"\x1B[2J", "error: unknown command \\x1B[2J"},
      {"TAP A", "error: unknown command TAP"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shown(ParseScriptLine(c.line)), c.want) << "line: " << Escaped(c.line);
}

TEST(Script, TextIsShownEscapedButReadableUtf8StaysAsItIs) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.png", "plain name.png"},
      {"a\nb", "a\\x0Ab"},
      {"\0"s, "\\0"},
      {"\x7F", "\\x7F"},
      {"caf\xC3\xA9 \xE5\x8C\x96 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE5\x8C\x96 \xF0\x9F\x98\x80"},
      {"\xFF", "\\xFF"},
      {"\xA9", "\\xA9"},                             // a continuation byte alone
      {"\xC3", "\\xC3"},                             // cut at the end
      {"\xC3x", "\\xC3x"},                           // a lead byte without its continuation
      {"\xC0\x80", "\\xC0\\x80"},                    // an overlong NUL
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},           // an overlong slash
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
      // Typed as text, an escape is not the byte it shows.
      {"a\\x01", "a\\\\x01"},
      // Characters that would break the line or hide what it shows.
      {"\xEF\xBB\xBF"
       "dump",
       "\\uFEFFdump"},
      {"\xC2\x80 \xC2\x85 \xC2\x9F", "\\u0080 \\u0085 \\u009F"},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},
      {"\xC2\xA0\xE2\x80\xA7", "\xC2\xA0\xE2\x80\xA7"},  // their neighbours are shown
  };
  for (const auto& c : cases) EXPECT_EQ(Escaped(c.text), c.shown);
  // A message cuts a long text, and never inside a character or an escape.
  std::string twenty_escapes;
  for (int i = 0; i < 20; ++i) twenty_escapes += "\\x01";
  EXPECT_EQ(Echo(std::string(100, '\x01')), twenty_escapes + "...");
  EXPECT_EQ(Echo(std::string(79, 'x') + "\xE5\x8C\x96"), std::string(79, 'x') + "...");
}

// Endless bytes without a line end, as /dev/zero gives them; counts what is read.
class EndlessBuf : public std::streambuf {
 public:
  size_t taken = 0;

 protected:
  int_type underflow() override {
    taken += sizeof buf_;
    setg(buf_, buf_, buf_ + sizeof buf_);
    return traits_type::to_int_type(buf_[0]);
  }

 private:
  char buf_[4096] = {};
};

TEST(Script, ALineIsReadUpToItsBoundAndNoFurther) {
  std::string line;
  std::istringstream full(std::string(kMaxScriptLine, 'a') + "\nlast");
  EXPECT_EQ(ReadScriptLine(full, line), LineRead::kLine);
  EXPECT_EQ(line.size(), kMaxScriptLine);
  EXPECT_EQ(ReadScriptLine(full, line), LineRead::kLine) << "a last line without its line end";
  EXPECT_EQ(line, "last");
  EXPECT_EQ(ReadScriptLine(full, line), LineRead::kEnd);

  std::istringstream over(std::string(kMaxScriptLine + 1, 'a') + "\n");
  EXPECT_EQ(ReadScriptLine(over, line), LineRead::kTooLong);

  EndlessBuf endless;
  std::istream zeros(&endless);
  EXPECT_EQ(ReadScriptLine(zeros, line), LineRead::kTooLong);
  EXPECT_LT(endless.taken, kMaxScriptLine + 8192) << "read on past the bound";
}

void Waits(Machine& m) {
  for (;;) m.Inkey();
}

TEST(Script, ARunStopsAtALineTooLongAndNamesIt) {
  const SimResult r = Simulate(Waits, "idle\n# note\n" + std::string(kMaxScriptLine + 1, ' '));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.output, "drillsim: line 3: longer than 1 MiB");
}

TEST(Script, ADumpLabelIsWrittenEscaped) {
  const SimResult r = Simulate(Waits, "dump a\x01\x1B[31mb \xFF\n");
  EXPECT_EQ(r.output.substr(0, r.output.find('\n')), "--- dump a\\x01\\x1B[31mb \\xFF at 0 ms");
}

}  // namespace
}  // namespace pc98
