/*
 * Runs a program against a scripted keyboard in virtual time and writes what its screen shows.
 * Pump reads commands one by one and lets Step carry them out until one has to wait; the
 * unfinished one stays in cmd_ and goes on at the next Pump. Time moves only by idle pumps and
 * pause steps, so a run does not depend on the real clock. A run that cannot go on throws SimStop
 * through the program, and Simulate turns it into an exit code and a closing line or message.
 */
#include "platform/headless/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <sstream>
#include <string_view>

#include "platform/headless/script.h"
#include "runtime/sjis.h"

namespace pc98 {
namespace {

constexpr uint64_t kPollUs = 1000;
constexpr uint64_t kStepUs = 100;
// A program that neither waits nor pauses for this many operations is stuck.
constexpr uint64_t kBusyPumpLimit = 2'000'000'000ull;

// The chord that types `ch` (validated when the command was read): SHIFT first when needed.
std::span<const uint8_t> TypeChord(char ch, std::array<uint8_t, 2>& buf) {
  // The returned span points into buf, which the caller must keep alive while using it.
  const auto stroke = StrokeFor(ch);
  if (stroke->shift) {
    buf = {key::kShift, stroke->code};
    return {buf.data(), 2};
  }
  buf[0] = stroke->code;
  return {buf.data(), 1};
}

}  // namespace

// A command of the script as it is carried out.
struct Headless::Command : ScriptCommand {
  explicit Command(ScriptCommand c) : ScriptCommand(std::move(c)) {}
  // tap counts the finished chords; phase is 1 while the current chord is held down.
  size_t tap = 0;
  int phase = 0;
  bool started = false;
  uint64_t deadline = 0;
};

Headless::Headless(std::istream& script, std::ostream& out, TimeOfDay start, const Font* font)
    : script_(script), out_(out), font_(font) {
  clock_base_s_ = SecondsOf(start);
}

void Headless::Fail(const std::string& what) {
  throw SimStop{SimStop::kScriptError, "line " + std::to_string(line_no_) + ": " + what};
}

bool Headless::NextCommand() {
  std::string line;
  for (;;) {
    const LineRead read = ReadScriptLine(script_, line);
    if (read == LineRead::kEnd) return false;
    // The end of the script, or a stream that could not be read: not the same.
    if (read == LineRead::kReadError) throw SimStop{SimStop::kScriptRead, ""};
    // Counted before the checks, and for lines without a command too, so a message names the
    // line's real place in the script.
    ++line_no_;
    if (read == LineRead::kTooLong)
      Fail("longer than " + std::to_string(kMaxScriptLine / 1024 / 1024) + " MiB");
    ScriptLine parsed = ParseScriptLine(line);
    if (!parsed.error.empty()) Fail(parsed.error);
    if (!parsed.command) continue;
    cmd_ = std::make_shared<Command>(std::move(*parsed.command));
    return true;
  }
}

void Headless::Press(Machine& m, uint8_t code) {
  // For the two locking keys a press flips the lock and sends no key byte.
  if (code == key::kKana || code == key::kCaps) {
    m.SetLock(code, !m.Locked(code));
    return;
  }
  // The byte is worked out from the modifiers held at this moment, which is why SHIFT has to come
  // first in a chord.
  m.KeyDown(code, KeyByte(code, m.modifiers()));
}

void Headless::Release(Machine& m, uint8_t code) { m.KeyUp(code); }

bool Headless::Step(Machine& m, bool idle) {
  Command& c = *cmd_;
  switch (c.kind) {
    case Command::kIdle:
      return idle;
    case Command::kTap:
    case Command::kType: {
      // Each chord: wait until idle, press (modifiers first), wait until idle again, release.
      const size_t chords = c.kind == Command::kTap ? 1 : c.text.size();
      std::array<uint8_t, 2> buf{};
      // Typing "ab" takes three idle pumps: press a; release a and press b; release b. tap and
      // phase carry the state over, and the chord is worked out anew each time.
      while (c.tap < chords) {
        if (!idle) return false;
        const std::span<const uint8_t> chord = c.kind == Command::kTap
                                                   ? std::span<const uint8_t>(c.keys)
                                                   : TypeChord(c.text[c.tap], buf);
        if (c.phase == 0) {
          for (uint8_t k : chord) Press(m, k);
          c.phase = 1;
          return false;  // let the program take the key before the release
        }
        // Backwards, so SHIFT goes up after the key it modified.
        for (auto it = chord.rbegin(); it != chord.rend(); ++it) Release(m, *it);
        c.phase = 0;
        ++c.tap;
      }
      return true;
    }
    case Command::kPress:
      for (uint8_t k : c.keys) Press(m, k);
      return true;
    case Command::kRelease:
      for (uint8_t k : c.keys) Release(m, k);
      return true;
    case Command::kAfter:
      // The deadline is set once, at the first Step: 20 ms begun at 5000 us end at 25000 us.
      // Setting it again at each Pump would keep pushing it ahead.
      if (!c.started) {
        c.started = true;
        c.deadline = now_us_ + c.ms * 1000;
      }
      return now_us_ >= c.deadline;
    case Command::kLock:
      m.SetLock(c.lock, c.on);
      return true;
    case Command::kClock:
      // Now counts from this pair, so the clock runs on from the new time of day.
      clock_base_us_ = now_us_;
      clock_base_s_ = c.seconds;
      return true;
    case Command::kDump:
      if (!idle) return false;
      Dump(m, c.text);
      return true;
    // Unlike a dump, a peek does not wait for idle and can show a half-drawn screen.
    case Command::kPeek:
      Dump(m, c.text);
      return true;
    case Command::kPng:
      if (!idle) return false;
      Png(m, c.text, "png");
      return true;
  }
  return true;
}

void Headless::Pump(Machine& m, Wait wait) {
  const bool idle = wait != Wait::kNone;
  if (idle) {
    // Both limits count from the last idle pump, so a long run that keeps waiting for keys does
    // not reach them.
    last_idle_us_ = now_us_;
    busy_pumps_ = 0;
  } else if (++busy_pumps_ > kBusyPumpLimit || now_us_ - last_idle_us_ > limit_us) {
    throw SimStop{SimStop::kLimit, ""};
  }
  for (;;) {
    if (!cmd_) {
      if (script_done_ || !NextCommand()) {
        script_done_ = true;
        // No command can free a waiting program any more, so the run ends here; a busy one goes
        // on, since it may still end by itself.
        if (idle) throw SimStop{SimStop::kWaiting, ""};
        break;
      }
    }
    if (!Step(m, idle)) break;
    cmd_.reset();
    if (on_command) on_command(m);
  }
  // After the commands, so those carried out in one Pump share one virtual moment.
  if (idle) now_us_ += kPollUs;
}

void Headless::PauseStep(Machine&) { now_us_ += kStepUs; }

TimeOfDay Headless::Now() {
  // Whole seconds only, wrapped at midnight: 86399 + 2 gives 1, or 00:00:01.
  const long s = (clock_base_s_ + static_cast<long>((now_us_ - clock_base_us_) / 1000000)) % 86400;
  return TimeOfDay{static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                   static_cast<int>(s % 60)};
}

void Headless::Flush() {
  out_.flush();
  if (!out_) throw SimStop{SimStop::kOutputError, ""};
}

bool Headless::RunProgram(const std::string& path) {
  Flush();
  // "menu" in the closing line means MENU.EXE really ran, not that the drill tried.
  menu_started_ = Backend::RunProgram(path);
  // Read at once, because a later library call could change errno.
  if (!menu_started_) menu_error_ = std::strerror(errno);
  return menu_started_;
}

std::string RowText(const Machine& m, int row) {
  std::string sjis;
  for (int col = 0; col < Machine::kColumns; ++col) {
    const TextCell& c = m.cell(col, row);
    switch (c.part) {
      case TextCell::kRight:
        break;  // written with its left half
      case TextCell::kLeft:
      case TextCell::kHalf:
        sjis += static_cast<char>(c.code >> 8);
        sjis += static_cast<char>(c.code & 0xFF);
        break;
      case TextCell::kSingle:
        // Printable ASCII and half-width katakana pass; other codes become a blank so that the row
        // keeps its columns.
        if ((c.code >= 0x20 && c.code < 0x7F) || (c.code >= 0xA1 && c.code <= 0xDF))
          sjis += static_cast<char>(c.code);
        else
          sjis += ' ';
        break;
    }
  }
  return rt::Utf8(sjis);
}

std::string ScreenText(const Machine& m) {
  std::string s;
  for (int r = 0; r < m.console_rows(); ++r) s += RowText(m, r) + "\n";
  s += "--- attr\n";
  static const char kHex[] = "0123456789ABCDEF";
  for (int r = 0; r < m.console_rows(); ++r) {
    for (int c = 0; c < Machine::kColumns; ++c) {
      const uint8_t a = m.cell(c, r).attr;
      if (c) s += ' ';
      s += kHex[a >> 4];
      s += kHex[a & 15];
    }
    s += "\n";
  }
  return s;
}

std::string GraphicsLine(const Machine& m) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int y = 0; y < Machine::kDotsY; ++y)
    for (int x = 0; x < Machine::kDotsX; ++x) h = (h ^ m.dot(x, y)) * 0x100000001B3ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(h));
  return std::string("--- graphics ") + hex + "\n";
}

void Headless::Dump(Machine& m, const std::string& label) {
  ++dumps_;
  out_ << "--- dump " << (label.empty() ? "" : Escaped(label) + " ") << "at " << now_us_ / 1000
       << " ms\n"
       << ScreenText(m) << GraphicsLine(m);
  // Sent before the picture is tried, so a reader on a pipe has the text even when the picture
  // fails.
  Flush();
  if (!picture_dir.empty()) Png(m, picture_dir + "/" + std::to_string(dumps_) + ".png", "picture");
}

void Headless::Png(Machine& m, const std::string& file, const char* kind) {
  if (!font_) Fail("png needs the font");
  // Ids are compared, not names, so another path to the same file is caught too. A target without
  // an id is compared with nothing.
  if (const auto id = FileIdOf(file))
    for (const KeptFile& k : kept_files)
      if (id == k.Id())
        Fail(std::string(kind) + " " + Escaped(file) + " would overwrite " + k.what);
  Picture p;
  // Blinking follows virtual time, so the moment of the picture in the run decides whether
  // blinking text shows.
  Compose(m, *font_, BlinkVisible(now_us_), p);
  try {
    WritePng(p, file);
  } catch (const std::exception& e) {
    throw SimStop{SimStop::kOutputError, Escaped(e.what())};
  }
}

SimResult Simulate(const std::function<void(Machine&)>& program, std::istream& script,
                   std::ostream& out, TimeOfDay start, const Font* font,
                   const std::function<void(Machine&)>& inspect, const std::string& picture_dir,
                   const std::vector<Headless::KeptFile>& kept_files) {
  // Made before m and destroyed after it, because the machine works through this backend.
  Headless backend(script, out, start, font);
  backend.kept_files = kept_files;
  if (inspect) backend.on_command = inspect;
  backend.picture_dir = picture_dir;
  Machine m(backend, font);
  SimResult r;
  try {
    r.exit_code = m.Run([&] { program(m); });
    r.menu = backend.menu_started();
    r.menu_error = backend.menu_error();
    out << "end: exit " << r.exit_code << (r.menu ? " menu" : "") << "\n";
  } catch (const SimStop& s) {
    r.stop = s.kind;
    switch (s.kind) {
      case SimStop::kWaiting:
        out << "end: waiting\n";
        // Running out of script while the program waits counts as a normal end.
        r.exit_code = 0;
        break;
      case SimStop::kLimit:
        out << "end: limit\n";
        r.exit_code = 3;
        break;
      case SimStop::kScriptError:
      case SimStop::kScriptRead:
      case SimStop::kOutputError:
        // No closing line: the run did not get to its end.
        r.output = s.what;
        r.exit_code = s.kind == SimStop::kOutputError ? 1 : 2;
        break;
    }
  }
  // The closing line too: a run whose output was lost does not end as if all were written.
  if (r.stop != SimStop::kOutputError && !out.flush()) {
    r.stop = SimStop::kOutputError;
    r.output.clear();
    r.exit_code = 1;
  }
  return r;
}

SimResult Simulate(const std::function<void(Machine&)>& program, const std::string& script,
                   TimeOfDay start, const Font* font,
                   const std::function<void(Machine&)>& inspect) {
  std::istringstream in(script);
  std::ostringstream out;
  SimResult r = Simulate(program, in, out, start, font, inspect);
  if (r.stop == SimStop::kScriptError || r.stop == SimStop::kOutputError) {
    // After these stops the message takes the place of the dumps collected in out.
    r.output = "drillsim: " + r.output;
    return r;
  }
  r.output = out.str();
  return r;
}

}  // namespace pc98
