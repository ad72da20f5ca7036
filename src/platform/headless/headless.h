// The back end for tests: virtual time, keys from a script, screen dumps and PNGs.
// Time moves only when the program lets it: a pause step is 100 microseconds; an empty poll
// of the keyboard buffer, or key rows read again and again with nothing taken, is 1 ms of
// waiting for the student. The script (drillsim's commands) is read as the run goes on, so a
// program can drive a drill through a pipe.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/render/picture.h"
#include "platform/write_all.h"

namespace pc98 {

// How a headless run stopped before the program ended by itself.
struct SimStop {
  enum Kind {
    kWaiting,
    kLimit,
    kScriptError,  // a line of the script is not a command
    kScriptRead,   // the script stream failed (a read error, not its end)
    kOutputError,  // the output stream, or a png file, could not be written
  } kind;
  // kScriptError: "line N: WHAT"; kOutputError: "cannot write FILE: REASON" for a png file,
  // empty for the output stream (whose owner knows its name and why).
  std::string what;
};

class Headless : public Backend {
 public:
  // `font` may be null: glyphs drawn on the graphics plane are then blank and png fails.
  Headless(std::istream& script, std::ostream& out, TimeOfDay start, const Font* font);

  void Pump(Machine& m, Wait wait) override;
  void PauseStep(Machine& m) override;
  TimeOfDay Now() override;
  bool RunProgram(const std::string& path) override;

  uint64_t now_us() const { return now_us_; }
  bool menu_started() const { return menu_started_; }
  // Why MENU.EXE could not be started (the errno text); empty when it ran or was not tried.
  const std::string& menu_error() const { return menu_error_; }
  // Virtual time a run may go without waiting for the student before it is given up.
  uint64_t limit_us = 600ull * 60 * 1000 * 1000;
  // Called after each script command has been carried out (the fuzzer watches the machine).
  std::function<void(Machine&)> on_command;
  // When set, the picture of every dump is also written there as N.png, N counting the dumps
  // from 1 (needs the font): what a scenario shows where its graphics line differs.
  std::string picture_dir;
  // Files a png, or the picture of a dump, must not overwrite (the script, the output, the
  // font), each with what it is ("the script"): a run never destroys its own input or its
  // output. Each is told by an open descriptor (fd) or else by its name, and compared as it is
  // when the picture is about to be written: a file replaced meanwhile frees its inode number
  // for any other file.
  struct KeptFile {
    std::string path;
    int fd = -1;
    std::string what;
    std::optional<FileId> Id() const { return fd >= 0 ? FileIdOf(fd) : FileIdOf(path); }
  };
  std::vector<KeptFile> kept_files;

 private:
  struct Command;
  bool Step(Machine& m, bool idle);  // true when the command is done
  bool NextCommand();
  void Dump(Machine& m, const std::string& label);
  void Png(Machine& m, const std::string& file, const char* kind);
  void Press(Machine& m, uint8_t code);
  void Release(Machine& m, uint8_t code);
  void Flush();  // the output so far, or SimStop kOutputError
  [[noreturn]] void Fail(const std::string& what);

  std::istream& script_;
  std::ostream& out_;
  const Font* font_;
  uint64_t now_us_ = 0;
  uint64_t last_idle_us_ = 0;
  uint64_t busy_pumps_ = 0;
  uint64_t clock_base_us_ = 0;  // virtual moment the clock was last set
  long clock_base_s_ = 0;       // time of day then, in seconds
  uint64_t line_no_ = 0;
  int dumps_ = 0;
  bool script_done_ = false;
  bool menu_started_ = false;
  std::string menu_error_;
  std::shared_ptr<Command> cmd_;
};

// Runs `program` on a fresh headless machine with the script; for unit tests and tools.
struct SimResult {
  // Dumps and the closing "end: ..." line, as drillsim writes them; after a stop of kind
  // kScriptError or kOutputError, the stop's `what` instead.
  std::string output;
  // The program's, or 3 for the limit, 2 for a bad or unreadable script, 1 for output that
  // could not be written.
  int exit_code = 0;
  bool menu = false;       // MENU.EXE was started
  std::string menu_error;  // why MENU.EXE could not be started, when it was tried and failed
  // How the run stopped; kWaiting too when the program ended by itself (its closing line
  // then says "end: exit").
  SimStop::Kind stop = SimStop::kWaiting;
};
SimResult Simulate(const std::function<void(Machine&)>& program, const std::string& script,
                   TimeOfDay start = {}, const Font* font = nullptr,
                   const std::function<void(Machine&)>& inspect = nullptr);
// The same with streams: what drillsim runs.
SimResult Simulate(const std::function<void(Machine&)>& program, std::istream& script,
                   std::ostream& out, TimeOfDay start, const Font* font,
                   const std::function<void(Machine&)>& inspect = nullptr,
                   const std::string& picture_dir = "",
                   const std::vector<Headless::KeptFile>& kept_files = {});

// The text of the screen as a dump writes it (rows, then "--- attr" and the attribute rows).
std::string ScreenText(const Machine& m);
// The line a dump writes after the attribute rows: "--- graphics " and 16 hex digits of a
// 64-bit FNV-1a digest of the graphics plane's colour codes (all 640x200 dots, row by row).
// Any dot of another colour changes it: a frame, a box or a glyph moved by one dot.
std::string GraphicsLine(const Machine& m);
// One console row as UTF-8: a double-byte character once for its two cells, half glyphs as
// ASCII, empty cells as blanks.
std::string RowText(const Machine& m, int row);

}  // namespace pc98
