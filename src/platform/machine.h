// The PC-98 as the drills see it: text plane with attributes, graphics plane, keyboard buffer
// and held-key rows, clock, the quit event and the break request, pauses, and the endings
// (fault report, break report, shut-down, hand-off to MENU.EXE). One model serves every back
// end; a back end only tells the time, lets time pass, delivers keys, shows the picture and
// starts another program.
//
// Every operation is whole and ends at a checkpoint: the back end is pumped, a pending quit
// event runs its handler (unless it is running already), a pending break request ends the
// program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/colors.h"
#include "platform/keys.h"
#include "runtime/real.h"

namespace pc98 {

class Machine;

struct TimeOfDay {
  int hours = 12, minutes = 0, seconds = 0;
};

// "HH:MM:SS" (each field one or two digits, 0-23, 0-59, 0-59) as a time of day; nullopt when
// the text is anything else.
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text);
// The seconds since midnight.
inline long SecondsOf(const TimeOfDay& t) { return t.hours * 3600L + t.minutes * 60L + t.seconds; }

// Why the program reached a checkpoint.
enum class Wait {
  kNone,  // an ordinary operation
  kPoll,  // an empty poll of the keyboard buffer: waiting for the student
  kRows,  // key rows read over and over with no byte taken: waiting for the student
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Delivers what has happened since the last call (key presses and releases, locks, quit
  // and break keys) to the machine; on a wait it may also let time pass and show the picture.
  virtual void Pump(Machine& m, Wait wait) = 0;
  // One pause step: 100 microseconds pass.
  virtual void PauseStep(Machine& m) = 0;
  virtual TimeOfDay Now() = 0;
  virtual void Beep() {}
  // Runs the program file `path` (already found) with an empty command tail and this
  // process's environment, waits for it; false if it could not be started, errno then says
  // why. The default starts it directly, without a shell.
  virtual bool RunProgram(const std::string& path);
};

// Where Kanji() takes its 16x16 glyphs from (the font of the picture). Codes below 100h are
// single-byte characters (an 8-dot glyph in the high byte of each row).
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual bool JisGlyph(uint16_t jis, std::array<uint16_t, 16>& rows) const = 0;
};

// One cell of the text plane. A double-byte character fills two cells (kLeft, kRight, both
// holding its code); a PC-98 half glyph (85xx) fills one (kHalf).
struct TextCell {
  enum Part : uint8_t { kSingle, kLeft, kRight, kHalf };
  uint16_t code = 0x20;
  uint8_t attr = pc98::attr::ForColor(color::kWhite);
  Part part = kSingle;
};

// The text position and colour, kept and put back around an interruption.
struct TextState {
  int col = 0, row = 0, color = color::kWhite;
};

// Endings travel as exceptions to Machine::Run.
struct HandOffEnding {
  std::string path;
};
struct BreakEnding {};
struct CloseEnding {};  // the window was closed: shut down, exit 0, no hand-off

class Machine : public rt::RealFaultSink {
 public:
  static constexpr int kColumns = 80, kRows = 25, kDotsX = 640, kDotsY = 200;

  explicit Machine(Backend& backend, const GlyphSource* glyphs = nullptr);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Runs a program from start-up to its ending; always returns 0 (the exit code).
  int Run(const std::function<void()>& program);

  // --- text screen ---
  void SetConsoleRows(int rows);  // 20 or 25; scroll area becomes all rows
  void SetScrollArea(int top, int bottom);
  int console_rows() const { return console_rows_; }
  void Locate(int col, int row);  // fault 5 outside the console
  void Color(int c);              // text colour 0-7
  int text_color() const { return color_; }
  int col() const { return col_; }  // 80 just after a text that filled its row
  int row() const { return row_; }
  void Print(std::string_view sjis);  // at the text position, in the text colour
  void NewLine();
  TextState SaveText() const;
  void RestoreText(const TextState& t);
  void Cls();  // text plane (whole 25 rows), position home
  void PaintAttr(int row, int col, int count, uint8_t attribute);  // attributes only
  void Beep();
  bool cursor_shown() const { return cursor_shown_; }
  bool function_line_shown() const { return function_line_; }

  // --- graphics ---
  void Screen(int mode, int sw, int active, int display);   // recorded
  void View(int x1, int y1, int x2, int y2);                // dots, inclusive
  void Window(double x1, double y1, double x2, double y2);  // world units over the view port
  void Line(double x1, double y1, double x2, double y2, int color, uint16_t style = 0xFFFF);
  void Box(double x1, double y1, double x2, double y2, int color, uint16_t style = 0xFFFF);
  void BoxFill(double x1, double y1, double x2, double y2, int color);
  // A 16x16 glyph at dot position (x, y): codes below 100h are single-byte characters.
  void Kanji(int x, int y, uint16_t jis, int fg, int bg);
  void GCls();
  void Out68(uint8_t value);
  uint8_t mode_register() const { return mode68_; }

  // --- keyboard, for the program ---
  std::optional<uint8_t> Inkey();  // one byte, or none (an empty poll waits for the student)
  uint8_t KeyMatrixRow(int r);     // E0h-ECh; a bit is 0 while its key is held
  bool Row(const KeyTest& test);   // reads the test's row once: is its key pressed?
  // --- keyboard, for the back ends ---
  void KeyDown(uint8_t code, std::optional<uint8_t> byte);  // f1, STOP, CTRL+C handled here
  void KeyUp(uint8_t code);
  void SetLock(uint8_t lock_code, bool on);  // key::kKana or key::kCaps
  bool Held(uint8_t code) const { return held_[code & 0x7F]; }
  bool Locked(uint8_t lock_code) const;
  // SHIFT and CTRL as held, KANA and CAPS as locked: what a key's byte depends on.
  Modifiers modifiers() const;
  bool PutByte(uint8_t b);  // false when the buffer is full
  void ClearBuffer() { buffer_len_ = 0; }
  int buffer_size() const { return buffer_len_; }
  void RaiseQuit();
  void RaiseBreak();
  void RaiseClose() { close_pending_ = true; }

  // --- events ---
  void ArmQuit(std::function<void()> handler);  // handler of f·1, switched on
  bool quit_pending() const { return quit_pending_; }
  bool quit_running() const { return quit_running_; }
  void Checkpoint(Wait wait = Wait::kNone);

  // --- time ---
  TimeOfDay Time();
  void Pause(long steps);
  // The steps of the running pause still to come after the present one: a back end that lets
  // real time pass can sleep through them at once, up to the next thing it has to do.
  long pause_steps_left() const { return pause_steps_left_; }

  // --- endings ---
  [[noreturn]] void HandOff();  // "MENU" + ".EXE" from the current directory

  // --- state for pictures and tests ---
  const TextCell& cell(int col, int row) const { return text_[row * kColumns + col]; }
  uint8_t dot(int x, int y) const { return gfx_[y * kDotsX + x]; }
  const uint8_t* dot_row(int y) const { return &gfx_[y * kDotsX]; }  // kDotsX dots
  uint64_t generation() const { return generation_; }  // grows with every visible change
  Backend& backend() { return backend_; }

  void OnRealFault(rt::RealFault fault) override;

 private:
  void PutCell(int col, int row, TextCell c);
  void ScrollUp();
  void WrapLine();
  void Plot(int x, int y, int color);
  void DotLine(int x0, int y0, int x1, int y1, int color, uint16_t style);
  int MapX(double x) const;
  int MapY(double y) const;
  void StartUp();
  void ShutDown();
  void Report(const std::string& first, const std::string& second);
  void WaitAnyKey();
  void Touch() { ++generation_; }

  Backend& backend_;
  const GlyphSource* glyphs_;
  std::array<TextCell, kColumns * kRows> text_{};
  std::array<uint8_t, kDotsX * kDotsY> gfx_{};
  int console_rows_ = 25, scroll_top_ = 0, scroll_bottom_ = 24;
  int col_ = 0, row_ = 0, color_ = color::kWhite;
  bool cursor_shown_ = true, function_line_ = true;
  int view_x1_ = 0, view_y1_ = 0, view_x2_ = kDotsX - 1, view_y2_ = kDotsY - 1;
  double win_x1_ = 0, win_y1_ = 0, win_x2_ = kDotsX, win_y2_ = kDotsY;
  bool window_set_ = false;
  uint8_t mode68_ = 0;
  std::array<uint8_t, 16> buffer_{};
  int buffer_head_ = 0, buffer_len_ = 0;
  std::array<bool, key::kCount> held_{};
  bool kana_lock_ = false, caps_lock_ = false;
  std::function<void()> quit_handler_;
  bool quit_on_ = false, quit_pending_ = false, quit_running_ = false;
  bool break_pending_ = false, close_pending_ = false, ending_ = false;
  bool byte_since_rows_ = true;
  int idle_row_reads_ = 0;
  uint64_t generation_ = 0;
  long pause_steps_left_ = 0;
  rt::RealFaultSink* previous_sink_ = nullptr;
};

}  // namespace pc98
