// drillsim's script: one line to one command, or to the reason it is none; the lines read
// with a bound on their length; text from a script or a name shown escaped in a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc98 {

struct ScriptCommand {
  enum Kind { kIdle, kTap, kType, kPress, kRelease, kAfter, kLock, kClock, kDump, kPeek, kPng };
  Kind kind = kIdle;
  std::vector<uint8_t> keys;  // kTap: the chord, modifiers first; kPress, kRelease
  std::string text;           // kType: the characters, one chord each; a label or a file name
  uint64_t ms = 0;            // kAfter
  uint8_t lock = 0;           // kLock: key::kKana or key::kCaps, set or cleared by `on`
  bool on = false;
  long seconds = 0;  // kClock: the time of day it sets
};

// A script line: a command; neither command nor error for a blank line or a comment; or the
// error that says why it is no command (without the line's number, which only the reader
// knows).
struct ScriptLine {
  std::optional<ScriptCommand> command;
  std::string error;
};
ScriptLine ParseScriptLine(std::string_view line);

// Well above any text a script types: a bound that keeps a file without line ends (a device,
// a binary file) from filling the memory.
inline constexpr size_t kMaxScriptLine = 1 << 20;
enum class LineRead { kLine, kEnd, kTooLong, kReadError };
// The next line without its line end; kTooLong as soon as it passes kMaxScriptLine bytes,
// kReadError when the stream went bad.
LineRead ReadScriptLine(std::istream& in, std::string& line);

// Text as a message shows it, so that it stays one line and no two texts look alike: control
// bytes as escapes (a NUL as \0, others as \xNN), bytes that are not UTF-8 as \xNN, the C1
// controls, U+2028, U+2029 and the byte order mark U+FEFF as \uNNNN, and the backslash itself
// as \\; the whole of it.
std::string Escaped(std::string_view text);
// The same, cut after about 80 bytes (and marked "..."), so that a huge or binary line gives
// one readable line.
std::string Echo(std::string_view text);

}  // namespace pc98
