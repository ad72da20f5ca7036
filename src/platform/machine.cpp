#include "platform/machine.h"

#include <algorithm>
#include <cmath>

#include "platform/program_file.h"
#include "runtime/fault.h"
#include "runtime/sjis.h"

namespace pc98 {
namespace {

// Row reads in a row with nothing taken from the buffer before the program counts as
// waiting for the student (a loop that watches a lock); one pass of an answer loop reads far
// fewer rows than this for its one byte.
constexpr int kIdleRowReads = 64;

constexpr uint8_t kCtrlC = 0x2B;  // the C key

std::string Report53() { return rt::Sjis("ファイルが見つからない"); }

}  // namespace

std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text) {
  int fields[3] = {0, 0, 0};
  size_t at = 0;
  for (int f = 0; f < 3; ++f) {
    if (f > 0 && (at >= text.size() || text[at++] != ':')) return std::nullopt;
    const size_t start = at;
    while (at < text.size() && at - start < 2 && text[at] >= '0' && text[at] <= '9')
      fields[f] = fields[f] * 10 + (text[at++] - '0');
    if (at == start) return std::nullopt;
  }
  if (at != text.size() || fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return std::nullopt;
  return TimeOfDay{fields[0], fields[1], fields[2]};
}

Machine::Machine(Backend& backend, const GlyphSource* glyphs) : backend_(backend), glyphs_(glyphs) {
  previous_sink_ = rt::SetRealFaultSink(this);
}

Machine::~Machine() { rt::SetRealFaultSink(previous_sink_); }

// ---------------------------------------------------------------- text

void Machine::SetConsoleRows(int rows) {
  console_rows_ = rows == 20 ? 20 : 25;
  scroll_top_ = 0;
  scroll_bottom_ = console_rows_ - 1;
  col_ = std::min(col_, kColumns - 1);
  row_ = std::min(row_, scroll_bottom_);
  Touch();
  Checkpoint();
}

void Machine::SetScrollArea(int top, int bottom) {
  if (top < 0 || bottom >= console_rows_ || top > bottom) rt::RaiseFault(rt::kFaultIllegalCall);
  scroll_top_ = top;
  scroll_bottom_ = bottom;
  Checkpoint();
}

void Machine::Locate(int col, int row) {
  if (col < 0 || col >= kColumns || row < 0 || row >= console_rows_)
    rt::RaiseFault(rt::kFaultIllegalCall);
  col_ = col;
  row_ = row;
  Checkpoint();
}

void Machine::Color(int c) {
  if (c < color::kBlack || c > color::kWhite) rt::RaiseFault(rt::kFaultIllegalCall);
  color_ = c;
  Checkpoint();
}

void Machine::PutCell(int col, int row, TextCell c) {
  // Writing over half of a double-byte character leaves the other half as a blank.
  TextCell& old = text_[row * kColumns + col];
  if (old.part == TextCell::kLeft && col + 1 < kColumns && c.part != TextCell::kLeft) {
    TextCell& right = text_[row * kColumns + col + 1];
    right.code = 0x20;
    right.part = TextCell::kSingle;
  }
  if (old.part == TextCell::kRight && col > 0 && c.part != TextCell::kRight) {
    TextCell& left = text_[row * kColumns + col - 1];
    left.code = 0x20;
    left.part = TextCell::kSingle;
  }
  old = c;
}

void Machine::ScrollUp() {
  for (int r = scroll_top_; r < scroll_bottom_; ++r)
    for (int c = 0; c < kColumns; ++c) text_[r * kColumns + c] = text_[(r + 1) * kColumns + c];
  for (int c = 0; c < kColumns; ++c)
    text_[scroll_bottom_ * kColumns + c] =
        TextCell{0x20, attr::ForColor(color_), TextCell::kSingle};
}

void Machine::WrapLine() {
  col_ = 0;
  if (row_ >= scroll_bottom_) {
    ScrollUp();
    row_ = scroll_bottom_;
  } else {
    ++row_;
  }
}

void Machine::NewLine() {
  WrapLine();
  Touch();
  Checkpoint();
}

TextState Machine::SaveText() const { return TextState{col_, row_, color_}; }

void Machine::RestoreText(const TextState& t) {
  col_ = std::clamp(t.col, 0, kColumns);
  row_ = std::clamp(t.row, 0, console_rows_ - 1);
  color_ = std::clamp(t.color, color::kBlack, color::kWhite);
  Checkpoint();
}

void Machine::Print(std::string_view s) {
  const uint8_t a = attr::ForColor(color_);
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    const bool dbl = rt::IsLeadByte(b) && i + 1 < s.size();
    const bool half = dbl && b == 0x85;
    const int width = dbl && !half ? 2 : 1;
    // Writing past the end of a row wraps first (a full-width character never splits).
    if (col_ + width > kColumns) WrapLine();
    if (dbl) {
      const uint16_t code = static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(s[i + 1]));
      if (half) {
        PutCell(col_, row_, TextCell{code, a, TextCell::kHalf});
      } else {
        PutCell(col_, row_, TextCell{code, a, TextCell::kLeft});
        PutCell(col_ + 1, row_, TextCell{code, a, TextCell::kRight});
      }
      i += 2;
    } else {
      PutCell(col_, row_, TextCell{b, a, TextCell::kSingle});
      i += 1;
    }
    col_ += width;
  }
  // A text that fills a row to its end leaves the position just past it: the next character
  // or line break moves to the next row, so nothing scrolls before something needs the room.
  Touch();
  Checkpoint();
}

void Machine::Cls() {
  text_.fill(TextCell{0x20, attr::ForColor(color_), TextCell::kSingle});
  col_ = 0;
  row_ = 0;
  Touch();
  Checkpoint();
}

void Machine::PaintAttr(int row, int col, int count, uint8_t attribute) {
  // The attribute plane is one run of cells, row after row: a bar longer than the rest of its
  // row goes on at the start of the next one. A bar that would leave the plane paints nothing.
  const int first = row * kColumns + col;
  if (count > 0 &&
      (row < 0 || row >= kRows || col < 0 || col >= kColumns || count > kColumns * kRows - first))
    rt::RaiseFault(rt::kFaultIllegalCall);
  for (int i = 0; i < count; ++i) text_[first + i].attr = attribute;
  Touch();
  Checkpoint();
}

void Machine::Beep() {
  backend_.Beep();
  Checkpoint();
}

// ---------------------------------------------------------------- graphics

void Machine::Screen(int, int, int, int) {
  window_set_ = false;
  View(0, 0, kDotsX - 1, kDotsY - 1);
}

void Machine::View(int x1, int y1, int x2, int y2) {
  view_x1_ = std::clamp(std::min(x1, x2), 0, kDotsX - 1);
  view_x2_ = std::clamp(std::max(x1, x2), 0, kDotsX - 1);
  view_y1_ = std::clamp(std::min(y1, y2), 0, kDotsY - 1);
  view_y2_ = std::clamp(std::max(y1, y2), 0, kDotsY - 1);
  window_set_ = false;
  Checkpoint();
}

void Machine::Window(double x1, double y1, double x2, double y2) {
  if (x1 == x2 || y1 == y2) rt::RaiseFault(rt::kFaultIllegalCall);
  win_x1_ = x1;
  win_y1_ = y1;
  win_x2_ = x2;
  win_y2_ = y2;
  window_set_ = true;
  Checkpoint();
}

// World units map linearly onto the view port's width in dots, so that the window's
// boundaries between text cells land on the dots where the cells meet (400 units over 640
// dots: x = 5 is dot 8, column 1). The far edge falls just outside and is clipped onto the
// last dot.
int Machine::MapX(double x) const {
  if (!window_set_) return view_x1_ + static_cast<int>(std::lround(x));
  const double span = view_x2_ - view_x1_ + 1;
  return view_x1_ + static_cast<int>(std::floor((x - win_x1_) * span / (win_x2_ - win_x1_) + 1e-9));
}

int Machine::MapY(double y) const {
  if (!window_set_) return view_y1_ + static_cast<int>(std::lround(y));
  const double span = view_y2_ - view_y1_ + 1;
  return view_y1_ + static_cast<int>(std::floor((y - win_y1_) * span / (win_y2_ - win_y1_) + 1e-9));
}

void Machine::Plot(int x, int y, int color) {
  if (x < view_x1_ || x > view_x2_ || y < view_y1_ || y > view_y2_) return;
  gfx_[y * kDotsX + x] = static_cast<uint8_t>(color & 7);
}

void Machine::DotLine(int x0, int y0, int x1, int y1, int color, uint16_t style) {
  // Points beyond the view port's far edge (a frame drawn along the window's edge) move onto
  // the edge rather than vanishing.
  auto edge = [](int v, int lo, int hi) { return v == hi + 1 ? hi : (v == lo - 1 ? lo : v); };
  x0 = edge(x0, view_x1_, view_x2_);
  x1 = edge(x1, view_x1_, view_x2_);
  y0 = edge(y0, view_y1_, view_y2_);
  y1 = edge(y1, view_y1_, view_y2_);
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int n = 0;
  for (;;) {
    if (style & (0x8000 >> (n & 15))) Plot(x0, y0, color);
    ++n;
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Machine::Line(double x1, double y1, double x2, double y2, int color, uint16_t style) {
  DotLine(MapX(x1), MapY(y1), MapX(x2), MapY(y2), color, style);
  Touch();
  Checkpoint();
}

void Machine::Box(double x1, double y1, double x2, double y2, int color, uint16_t style) {
  const int a = MapX(x1), b = MapY(y1), c = MapX(x2), d = MapY(y2);
  DotLine(a, b, c, b, color, style);
  DotLine(c, b, c, d, color, style);
  DotLine(c, d, a, d, color, style);
  DotLine(a, d, a, b, color, style);
  Touch();
  Checkpoint();
}

void Machine::BoxFill(double x1, double y1, double x2, double y2, int color) {
  int a = MapX(x1), b = MapY(y1), c = MapX(x2), d = MapY(y2);
  if (a > c) std::swap(a, c);
  if (b > d) std::swap(b, d);
  a = std::max(a, view_x1_);
  c = std::min(c, view_x2_);
  b = std::max(b, view_y1_);
  d = std::min(d, view_y2_);
  for (int y = b; y <= d; ++y)
    for (int x = a; x <= c; ++x) Plot(x, y, color);
  Touch();
  Checkpoint();
}

void Machine::Kanji(int x, int y, uint16_t jis, int fg, int bg) {
  std::array<uint16_t, 16> rows{};
  if (!glyphs_ || !glyphs_->JisGlyph(jis, rows)) rows.fill(0);
  const int width = jis < 0x100 ? 8 : 16;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < width; ++c) {
      const int px = x + c, py = y + r;
      if (px < 0 || px >= kDotsX || py < 0 || py >= kDotsY) continue;
      gfx_[py * kDotsX + px] = static_cast<uint8_t>(((rows[r] << c) & 0x8000 ? fg : bg) & 7);
    }
  Touch();
  Checkpoint();
}

void Machine::GCls() {
  gfx_.fill(0);
  Touch();
  Checkpoint();
}

void Machine::Out68(uint8_t value) {
  mode68_ = value;
  Checkpoint();
}

// ---------------------------------------------------------------- keyboard

bool Machine::PutByte(uint8_t b) {
  if (buffer_len_ >= static_cast<int>(buffer_.size())) return false;
  buffer_[(buffer_head_ + buffer_len_) % buffer_.size()] = b;
  ++buffer_len_;
  return true;
}

std::optional<uint8_t> Machine::Inkey() {
  if (buffer_len_ == 0) {
    Checkpoint(Wait::kPoll);
    return std::nullopt;
  }
  const uint8_t b = buffer_[buffer_head_];
  buffer_head_ = (buffer_head_ + 1) % static_cast<int>(buffer_.size());
  --buffer_len_;
  byte_since_rows_ = true;
  idle_row_reads_ = 0;
  Checkpoint();
  return b;
}

uint8_t Machine::KeyMatrixRow(int r) {
  uint8_t value = 0xFF;
  for (const KeyRow& row : kKeyRows) {
    if (row.row != r) continue;
    for (int bit = 0; bit < 8; ++bit) {
      const int code = row.codes[bit];
      if (code < 0) continue;
      bool down = held_[code];
      if (code == key::kKana) down = kana_lock_;
      if (code == key::kCaps) down = caps_lock_;
      if (down) value = static_cast<uint8_t>(value & ~(1u << bit));
    }
  }
  if (byte_since_rows_) {
    byte_since_rows_ = false;
    idle_row_reads_ = 0;
    Checkpoint();
  } else if (++idle_row_reads_ >= kIdleRowReads) {
    Checkpoint(Wait::kRows);
  } else {
    Checkpoint();
  }
  return value;
}

bool Machine::Row(const KeyTest& test) { return test.Accepts(KeyMatrixRow(test.row)); }

void Machine::KeyDown(uint8_t code, std::optional<uint8_t> byte) {
  code &= 0x7F;
  held_[code] = true;
  if (code == key::kF1) {
    RaiseQuit();
    return;
  }
  if (code == key::kStop || (code == kCtrlC && held_[key::kCtrl])) {
    RaiseBreak();
    return;
  }
  if (code >= key::kF1 && code <= key::kF10) return;  // empty key definitions
  if (byte) PutByte(*byte);
}

void Machine::KeyUp(uint8_t code) { held_[code & 0x7F] = false; }

void Machine::SetLock(uint8_t lock_code, bool on) {
  if (lock_code == key::kKana) kana_lock_ = on;
  if (lock_code == key::kCaps) caps_lock_ = on;
}

bool Machine::Locked(uint8_t lock_code) const {
  return lock_code == key::kKana ? kana_lock_ : lock_code == key::kCaps ? caps_lock_ : false;
}

Modifiers Machine::modifiers() const {
  return Modifiers{held_[key::kShift], held_[key::kCtrl], kana_lock_, caps_lock_};
}

void Machine::RaiseQuit() {
  ClearBuffer();
  quit_pending_ = true;
}

void Machine::RaiseBreak() {
  ClearBuffer();
  break_pending_ = true;
}

// ---------------------------------------------------------------- events

void Machine::ArmQuit(std::function<void()> handler) {
  quit_handler_ = std::move(handler);
  quit_on_ = true;
  // The event was off until now: an f1 pressed before it was armed is not remembered.
  quit_pending_ = false;
}

void Machine::Checkpoint(Wait wait) {
  backend_.Pump(*this, wait);
  if (close_pending_) {
    close_pending_ = false;
    throw CloseEnding{};
  }
  if (ending_) return;
  if (break_pending_) {
    break_pending_ = false;
    throw BreakEnding{};
  }
  while (quit_on_ && quit_pending_ && !quit_running_ && quit_handler_) {
    quit_pending_ = false;
    quit_running_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{quit_running_};
    quit_handler_();
  }
}

// ---------------------------------------------------------------- time

TimeOfDay Machine::Time() {
  const TimeOfDay t = backend_.Now();
  Checkpoint();
  return t;
}

void Machine::Pause(long steps) {
  for (long i = 1; i <= steps; ++i) {
    pause_steps_left_ = steps - i;  // set again after a pause run by the quit handler
    backend_.PauseStep(*this);
    Checkpoint();
  }
  pause_steps_left_ = 0;
}

// ---------------------------------------------------------------- endings

void Machine::OnRealFault(rt::RealFault fault) {
  Print(fault == rt::RealFault::kOverflow ? "OV" : "/0");
  NewLine();
}

void Machine::HandOff() {
  const std::string found = FindProgramFile("MENU.EXE");
  if (found.empty()) throw rt::Fault(rt::kFaultFileNotFound, Report53());
  throw HandOffEnding{found};
}

void Machine::StartUp() {
  cursor_shown_ = false;
  function_line_ = false;
}

void Machine::ShutDown() {
  ending_ = true;
  console_rows_ = 25;
  scroll_top_ = 0;
  scroll_bottom_ = 23;
  color_ = color::kWhite;
  text_.fill(TextCell{0x20, attr::ForColor(color::kWhite), TextCell::kSingle});
  col_ = row_ = 0;
  cursor_shown_ = true;
  function_line_ = true;
  gfx_.fill(0);
  window_set_ = false;
  view_x1_ = view_y1_ = 0;
  view_x2_ = kDotsX - 1;
  view_y2_ = kDotsY - 1;
  mode68_ = 0;
  quit_on_ = false;
  quit_handler_ = nullptr;
  ClearBuffer();
  Touch();
}

void Machine::WaitAnyKey() {
  // The report's wait: one key, not echoed; STOP or CTRL+C count as that key too.
  for (;;) {
    if (break_pending_) {
      break_pending_ = false;
      return;
    }
    if (Inkey()) return;
  }
}

void Machine::Report(const std::string& first, const std::string& second) {
  ending_ = true;
  quit_pending_ = false;
  // A fault report starts on a line of its own; the break report goes on where the text was.
  if (second.empty() && col_ != 0) NewLine();
  Print(first);
  NewLine();
  if (!second.empty()) {
    Print(second);
    NewLine();
  }
  Beep();
  if (second.empty()) NewLine();
  Print(rt::Sjis("どれかキーを押して下さい"));
  WaitAnyKey();
}

int Machine::Run(const std::function<void()>& program) {
  StartUp();
  try {
    try {
      program();
    } catch (const rt::Fault& f) {
      char num[8];
      std::snprintf(num, sizeof num, "%3d", f.number());
      Report("ERROR " + std::string(num) + " :" + f.message(), "");
    } catch (const BreakEnding&) {
      Report("^C", rt::Sjis("中断"));
    } catch (const HandOffEnding& h) {
      ShutDown();
      // The exit code is 0 whether MENU.EXE could be started or not; saying why it could not
      // is the back end's.
      backend_.RunProgram(h.path);
      return 0;
    }
  } catch (const CloseEnding&) {
  } catch (const BreakEnding&) {
  }
  ShutDown();
  return 0;
}

}  // namespace pc98
