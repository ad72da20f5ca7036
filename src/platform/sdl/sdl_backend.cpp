#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/sdl/held_stderr.h"
#include "platform/sdl/x_window.h"

namespace pc98::sdl {
namespace {

// Set by SIGINT from the launching terminal; the next pump turns it into the break request.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

// The longest sleep of a wait, so that a break from the terminal is seen soon after it.
constexpr uint64_t kMaxSleepUs = 100'000;
// How often an ordinary step looks at the window system (a drawing runs thousands of steps).
constexpr uint64_t kPollEveryUs = 1'000;
constexpr uint64_t kPauseStepUs = 100;

// What the student is told when the named display did not answer.
std::string Unreachable() {
  std::string why;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    why += why.empty() ? "cannot reach " : " nor ";
    why += std::string(name) + "=" + value;
  }
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY");
      wayland && *wayland && !UsableWaylandDisplay(wayland, std::getenv("XDG_RUNTIME_DIR")))
    why += " (XDG_RUNTIME_DIR is not set)";
  return why;
}

// What the student is told when the display refused the connection, from what the X libraries
// printed then (the server's reason).
std::string Refused(const std::string& said) {
  const char* display = std::getenv("DISPLAY");
  std::string line = display && *display ? std::string("DISPLAY=") + display : "the display";
  line += " refused the connection";
  std::string reason;
  for (const char c : said) {
    if (c == '\n' && !reason.empty()) break;
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) reason += c;
  }
  // A server with an authority file refuses an account that lacks the file or its cookie:
  // "Authorization required...", "No protocol specified", "Invalid MIT-MAGIC-COOKIE-1 key".
  std::string lower;
  for (const char c : reason)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"authoriz", "no protocol specified", "cookie"})
    if (lower.find(word) != std::string::npos)
      return line + ": this account needs the display's authority (XAUTHORITY)";
  return reason.empty() ? line : line + ": " + reason;
}

// SDL's video, opened with standard error held back: the X libraries print a refusing
// server's reason there themselves, and the drill says what it means in its own line instead.
// What an opening that succeeds printed goes on to standard error as it was.
bool InitVideo() {
  HeldStderr held;
  const bool up = SDL_Init(SDL_INIT_VIDEO) == 0;
  const std::string said = held.Release();
  if (up) {
    std::fputs(said.c_str(), stderr);
    return true;
  }
  if (!said.empty()) throw std::runtime_error(Refused(said));
  return false;
}

// The largest size of the picture's 8:5 shape within width x height, to the nearest pixel.
SDL_Point LargestShape(int width, int height) {
  constexpr int kW = Picture::kWidth, kH = Picture::kHeight;
  if (width * kH <= height * kW) return {width, std::min(height, (2 * width * kH + kW) / (2 * kW))};
  return {std::min(width, (2 * height * kW + kH) / (2 * kH)), height};
}

}  // namespace

std::string VideoDriversFor(const char* x11_display, const char* wayland_display) {
  std::string drivers;
  if (x11_display && *x11_display) drivers = "x11";
  if (wayland_display && *wayland_display) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

const char* UsableWaylandDisplay(const char* wayland_display, const char* runtime_dir) {
  if (!wayland_display || !*wayland_display) return nullptr;
  if (wayland_display[0] != '/' && (!runtime_dir || !*runtime_dir)) return nullptr;
  return wayland_display;
}

SDL_Rect PictureRect(int width, int height) {
  constexpr int kW = Picture::kWidth, kH = Picture::kHeight;
  SDL_Point size = LargestShape(std::max(width, kW), std::max(height, kH));
  // A whole factor that is off by the rounding of the shape is shown pixel for pixel, not a
  // pixel larger and smoothed.
  const int whole = size.x / kW;
  if (size.x - whole * kW <= 1 && size.y - whole * kH <= 1) size = {whole * kW, whole * kH};
  return SDL_Rect{(width - size.x) / 2, (height - size.y) / 2, size.x, size.y};
}

std::optional<SDL_Rect> ChangedRect(const Picture& before, const Picture& after, int from_row,
                                    int to_row) {
  constexpr int kW = Picture::kWidth, kH = Picture::kHeight;
  if (before.rgb.size() != after.rgb.size()) return SDL_Rect{0, 0, kW, kH};
  int top = kH, bottom = -1, left = kW, right = -1;
  for (int y = std::max(0, from_row); y < std::min(kH, to_row); ++y) {
    const uint32_t* a = before.rgb.data() + y * kW;
    const uint32_t* b = after.rgb.data() + y * kW;
    if (std::equal(a, a + kW, b)) continue;
    top = std::min(top, y);
    bottom = y;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = kW - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (bottom < 0) return std::nullopt;
  return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

SDL_Point WindowSizeFor(int usable_width, int usable_height, int frame_width, int frame_height) {
  constexpr int kW = Picture::kWidth, kH = Picture::kHeight;
  return LargestShape(std::clamp(usable_width - frame_width, kW, 2 * kW),
                      std::clamp(usable_height - frame_height, kH, 2 * kH));
}

SdlBackend::SdlBackend(const std::string& title, const Font& font,
                       std::optional<TimeOfDay> fixed_clock)
    : title_(title), font_(font), fixed_clock_(fixed_clock) {
  // SIGINT is the break request, not SDL's quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A 640x400 picture shown a few times a second needs no GPU: SDL's software renderer draws it
  // into the window's own surface (shared memory under X), only the part that changed. The GL
  // drivers would more than treble the memory the drill takes (LLVM alone is some 55 MB).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only the display the environment names: when it cannot be reached SDL would fall back to
  // drawing off screen, where no student sees the drill (and the Wayland probe complains
  // about XDG_RUNTIME_DIR on an X desktop). A video driver named on purpose is left to SDL.
  PrepareXErrors();
  if (!std::getenv("SDL_VIDEODRIVER")) {
    const std::string drivers = VideoDriversFor(
        std::getenv("DISPLAY"),
        UsableWaylandDisplay(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")));
    const std::string why = Unreachable();
    if (why.empty()) throw NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (drivers.empty()) throw NoDisplay(why);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (!InitVideo()) throw NoDisplay(why);
  } else if (!InitVideo()) {
    throw NoDisplay(SDL_GetError());
  }
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  // Hidden until its size is known: the frame a window manager adds must fit on the screen too
  // (a title bar would push the bottom rows off a 1280x800 screen), and it is known only for a
  // window that exists.
  window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       Picture::kWidth, Picture::kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window_) {
    const std::string why = SDL_GetError();
    SDL_Quit();
    throw NoDisplay(why);
  }
  display_gone_ = [this] { DisplayGone(); };
  OnDisplayGone(window_, display_gone_);
  const Frame frame = ExpectedFrame(window_);
  const int frame_width = frame.left + frame.right, frame_height = frame.top + frame.bottom;
  const SDL_Point size = WindowSizeFor(usable.w, usable.h, frame_width, frame_height);
  const int width = size.x, height = size.y;
  SDL_SetWindowMinimumSize(window_, Picture::kWidth, Picture::kHeight);
  SDL_SetWindowSize(window_, width, height);
  // Centred in the usable area, frame and all: a window manager places the frame where the
  // window was asked to be.
  SDL_SetWindowPosition(window_, usable.x + std::max(0, (usable.w - width - frame_width) / 2),
                        usable.y + std::max(0, (usable.h - height - frame_height) / 2));
  SDL_ShowWindow(window_);
  if (!MakeRenderer(SDL_GetWindowSurface(window_))) {
    const std::string why = SDL_GetError();
    CloseWindow();
    SDL_Quit();
    throw std::runtime_error("cannot draw in the window: " + why);
  }
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    frame_us_ = 1'000'000 / static_cast<uint64_t>(mode.refresh_rate);
  SDL_StartTextInput();

  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &old_sigint_);
  g_interrupted = 0;
}

SdlBackend::~SdlBackend() {
  sigaction(SIGINT, &old_sigint_, nullptr);
  beeper_.Close();
  CloseWindow();
  SDL_Quit();
}

uint64_t SdlBackend::Micros() const {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start_)
                                   .count());
}

void SdlBackend::Pull() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (on_event) on_event(e);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
      caps_synced_ = false;  // Caps Lock may have been pressed in another window
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                      e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESTORED))
      exposed_ = true;
    feed_.Push(e);
  }
  last_poll_us_ = Micros();
}

void SdlBackend::CheckInterrupt(Machine& m) {
  if (!g_interrupted) return;
  g_interrupted = 0;
  m.RaiseBreak();
}

void SdlBackend::Deliver(Machine& m, bool waiting, uint64_t now) {
  const KeyFeed::Result r = feed_.Drain(m, waiting, now);
  for (int i = 0; i < r.fullscreen_toggles; ++i) ToggleFullscreen();
  delivered_ = r.delivered;
}

void SdlBackend::Pump(Machine& m, Wait wait) {
  const bool waiting = wait != Wait::kNone;
  if (waiting) waited_ = true;
  if (pumps_since_step_ < 2) ++pumps_since_step_;
  CheckInterrupt(m);
  if (!window_) return;
  if (!caps_synced_) {
    // The CAPS lock starts as the host keyboard's, so the two toggle together.
    caps_synced_ = true;
    m.SetLock(key::kCaps, (SDL_GetModState() & KMOD_CAPS) != 0);
  }
  // The clock is read once a pump: a pause runs thousands of them.
  seen_us_ = Micros();
  if (waiting || seen_us_ - last_poll_us_ >= kPollEveryUs) Pull();
  Deliver(m, waiting, seen_us_);
  PresentIfDue(m, seen_us_);
  if (!waiting || delivered_) return;

  // Nothing for the program: sleep until a key, the next frame to show, or a blink turn.
  const uint64_t now = Micros();
  SleepForEvents(WakeTime(m, now, now + kMaxSleepUs) - now);
  Pull();
  CheckInterrupt(m);
  seen_us_ = Micros();
  Deliver(m, true, seen_us_);
  PresentIfDue(m, seen_us_);
}

void SdlBackend::PauseStep(Machine& m) {
  // Between two steps of one pause the machine pumps once; anything more is a new pause, or
  // the same one after the student was waited for (a declined quit question), whose time
  // does not count.
  const bool same_pause = pumps_since_step_ == 1 && !waited_;
  pumps_since_step_ = 0;
  waited_ = false;
  if (same_pause && pause_target_us_ + kPauseStepUs <= seen_us_) {
    // Catching up after a sleep: the last pump's clock shows this step's time has passed.
    pause_target_us_ += kPauseStepUs;
    return;
  }
  const uint64_t now = Micros();
  if (!same_pause) pause_target_us_ = now;
  pause_target_us_ += kPauseStepUs;
  if (!window_) return;
  PresentIfDue(m, now);
  if (pause_target_us_ <= now) return;  // the step's time has passed already
  // One sleep for the rest of the pause, the steps then catching up with the clock at once;
  // it ends early for a key or a window event, a frame to show or a blink turn.
  const uint64_t end =
      pause_target_us_ + static_cast<uint64_t>(std::max(0L, m.pause_steps_left())) * kPauseStepUs;
  const uint64_t wake = WakeTime(m, now, end);
  if (wake - now >= 1'000) {
    SleepForEvents((wake - now) / 1'000 * 1'000);  // whole milliseconds, never past `wake`
    Pull();
  } else {
    // The last part of a millisecond: too short to watch the window for.
    std::this_thread::sleep_for(std::chrono::microseconds(wake - now));
  }
}

uint64_t SdlBackend::WakeTime(Machine& m, uint64_t now, uint64_t until) {
  uint64_t wake = std::min(until, now + kMaxSleepUs);
  if (PictureDue(m)) wake = std::min(wake, std::max(now, last_present_us_ + frame_us_));
  if (has_blink_) wake = std::min(wake, NextBlinkTurn(now));
  return wake;
}

uint64_t SdlBackend::NextBlinkTurn(uint64_t now) const {
  // The first moment the phase differs, found to the millisecond.
  const bool phase = BlinkVisible(now);
  uint64_t t = now;
  while (BlinkVisible(t + 10'000) == phase && t - now < 10'000'000) t += 10'000;
  while (BlinkVisible(t) == phase && t - now < 10'000'000) t += 1'000;
  return t;
}

void SdlBackend::SleepForEvents(uint64_t micros) {
  // Rounded up: waking a little early would only find nothing to do and sleep again.
  const auto ms = static_cast<int>(std::min<uint64_t>((micros + 999) / 1000, kMaxSleepUs / 1000));
  if (ms <= 0) return;
  SDL_WaitEventTimeout(nullptr, ms);  // the event stays queued for Pull
}

bool SdlBackend::PictureDue(const Machine& m) {
  if (m.generation() != blink_scan_generation_) {
    // Only a screen with blinking cells changes when the blink phase turns.
    blink_scan_generation_ = m.generation();
    has_blink_ = false;
    for (int r = 0; r < Machine::kRows && !has_blink_; ++r)
      for (int c = 0; c < Machine::kColumns && !has_blink_; ++c) {
        const uint8_t a = m.cell(c, r).attr;
        has_blink_ = (a & attr::kBlink) && (a & attr::kShown);
      }
  }
  if (exposed_ || m.generation() != presented_generation_) return true;
  return has_blink_ && BlinkVisible(Micros()) != presented_blink_;
}

void SdlBackend::PresentIfDue(Machine& m, uint64_t now) {
  if (last_present_us_ != 0 && now - last_present_us_ < frame_us_) return;
  if (PictureDue(m)) Present(m);
}

void SdlBackend::Present(Machine& m) {
  const bool blink = BlinkVisible(Micros());
  Compose(m, font_, blink, picture_);
  const std::pair<int, int> band = ChangedBand(m, blink);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  // The renderer draws into the surface it was made for, which a resize frees (and another can
  // take its place in memory): made again whenever the window may have changed.
  const bool fresh = exposed_ || surface != shown_surface_;
  if (surface && fresh) MakeRenderer(surface);
  const bool drawn = surface && source_;
  if (drawn) {
    // Fitted to the size the window really has: SDL's own idea of it can be wrong (full
    // screen under X without a window manager), and then only what lies inside the real window
    // shows. The window system is asked again whenever the window may have changed: every
    // resize, full-screen switch or exposure sets exposed_, and the surface follows SDL's size.
    if (fresh) {
      int real_width = 0, real_height = 0;
      fit_width_ = surface->w;
      fit_height_ = surface->h;
      if (XWindowSize(window_, real_width, real_height)) {
        fit_width_ = std::min(fit_width_, real_width);
        fit_height_ = std::min(fit_height_, real_height);
      }
    }
    const int width = fit_width_, height = fit_height_;
    const SDL_Rect to = PictureRect(width, height);
    const bool whole = fresh || !SDL_RectEquals(&to, &shown_to_);
    const std::optional<SDL_Rect> changed =
        whole ? SDL_Rect{0, 0, Picture::kWidth, Picture::kHeight}
              : ChangedRect(shown_, picture_, band.first, band.second);
    if (changed) {
      const SDL_Rect from = *changed;
      SDL_Rect update = Draw(to, from, whole);
      const SDL_Rect bounds{0, 0, surface->w, surface->h};
      if (whole) update = bounds;
      if (SDL_IntersectRect(&update, &bounds, &update))
        SDL_UpdateWindowSurfaceRects(window_, &update, 1);
      // The rows that changed, now as shown.
      std::copy_n(picture_.rgb.begin() + from.y * Picture::kWidth, from.h * Picture::kWidth,
                  shown_.rgb.begin() + from.y * Picture::kWidth);
    }
    shown_surface_ = surface;
    shown_to_ = to;
  }
  presented_generation_ = m.generation();
  presented_blink_ = blink;
  exposed_ = !drawn;  // nothing was drawn: all of it next time
  last_present_us_ = Micros();
  if (on_present) on_present();
}

SDL_Rect SdlBackend::Draw(const SDL_Rect& to, SDL_Rect from, bool whole) {
  constexpr int kW = Picture::kWidth, kH = Picture::kHeight;
  SDL_UpdateTexture(source_, &from, picture_.rgb.data() + from.y * kW + from.x, kW * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (whole) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  const int scale = to.w / kW;
  if (to.w == kW * scale && to.h == kH * scale) {
    // A whole factor: each pixel of the picture becomes a square of the window's, as it is.
    const SDL_Rect dest{to.x + from.x * scale, to.y + from.y * scale, from.w * scale,
                        from.h * scale};
    SDL_RenderCopy(renderer_, source_, &from, &dest);
    SDL_RenderFlush(renderer_);
    return dest;
  }
  // Any other: reduced smoothly from the next whole factor up, so that every pixel of the
  // picture is as wide as its neighbours and blurs into them by less than a pixel of the window
  // (a reduction by less than 2); enlarged by whole pixels only the part that changed.
  const int factor = std::max((to.w + kW - 1) / kW, (to.h + kH - 1) / kH);
  if (!enlarged_ || factor != enlarged_factor_) {
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  kW * factor, kH * factor);
    enlarged_factor_ = factor;
    if (!enlarged_) return SDL_Rect{};
    SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    from = SDL_Rect{0, 0, kW, kH};
  }
  const SDL_Rect big{from.x * factor, from.y * factor, from.w * factor, from.h * factor};
  SDL_SetRenderTarget(renderer_, enlarged_);
  SDL_RenderCopy(renderer_, source_, &from, &big);
  SDL_SetRenderTarget(renderer_, nullptr);
  // Reduced again, band by band: the rows of the window fall into bands of `rows` that take
  // their samples from `big_rows` rows of the enlarged picture and no others (a reduction by
  // less than 2 blends each row of the window from two rows of its band). Each band is always
  // reduced on its own, so a band drawn again for a change is just as it was drawn with the
  // whole picture, and only the bands the change reaches are drawn and sent to the display.
  // Where no smaller band lines up with the rows, the band is the whole picture.
  const int bands = std::gcd(to.h, kH * factor);
  const int rows = to.h / bands, big_rows = kH * factor / bands;
  const int first = big.y / big_rows, last = (big.y + big.h + big_rows - 1) / big_rows;
  for (int band = first; band < last; ++band) {
    const SDL_Rect band_from{0, band * big_rows, kW * factor, big_rows};
    const SDL_Rect band_to{to.x, to.y + band * rows, to.w, rows};
    SDL_RenderCopy(renderer_, enlarged_, &band_from, &band_to);
  }
  SDL_RenderFlush(renderer_);
  return SDL_Rect{to.x, to.y + first * rows, to.w, (last - first) * rows};
}

bool SdlBackend::MakeRenderer(SDL_Surface* surface) {
  DropRenderer();
  renderer_ = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer_)
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                Picture::kWidth, Picture::kHeight);
  if (source_) SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
  return source_ != nullptr;
}

void SdlBackend::DropRenderer() {
  // Destroying the renderer destroys its textures too.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  source_ = nullptr;
  enlarged_ = nullptr;
  enlarged_factor_ = 0;
}

std::pair<int, int> SdlBackend::ChangedBand(const Machine& m, bool blink) {
  // The picture is made of the text cells of the console's rows (blinking ones hidden in
  // one phase of the blink) over the graphics dots, each dot row on two pixel rows: only the
  // pixel rows of the cells and dots that changed can differ.
  int top = Picture::kHeight, bottom = 0;
  const auto mark = [&](int from, int to) {
    top = std::min(top, from);
    bottom = std::max(bottom, to);
  };
  const int rows = std::clamp(m.console_rows(), 1, Machine::kRows);
  if (rows != shown_rows_) mark(0, Picture::kHeight);
  const int height = Picture::kHeight / rows;
  for (int r = 0; r < rows; ++r) {
    const TextCell* now = &m.cell(0, r);
    TextCell* was = &shown_cells_[r * Machine::kColumns];
    bool changed = false;
    for (int c = 0; c < Machine::kColumns && !changed; ++c)
      changed =
          now[c].code != was[c].code || now[c].attr != was[c].attr || now[c].part != was[c].part ||
          (blink != shown_blink_ && (now[c].attr & attr::kBlink) && (now[c].attr & attr::kShown));
    if (!changed) continue;
    std::copy_n(now, Machine::kColumns, was);
    mark(r * height, (r + 1) * height);
  }
  for (int y = 0; y < Machine::kDotsY; ++y) {
    const uint8_t* now = m.dot_row(y);
    uint8_t* was = shown_dots_.data() + y * Machine::kDotsX;
    if (std::equal(now, now + Machine::kDotsX, was)) continue;
    std::copy_n(now, Machine::kDotsX, was);
    mark(2 * y, 2 * y + 2);
  }
  shown_rows_ = rows;
  shown_blink_ = blink;
  return {top, std::max(top, bottom)};
}

void SdlBackend::ToggleFullscreen() {
  exposed_ = true;
  if (own_full_screen_) {
    SDL_SetWindowSize(window_, own_full_screen_->w, own_full_screen_->h);
    SDL_SetWindowPosition(window_, own_full_screen_->x, own_full_screen_->y);
    own_full_screen_.reset();
    return;
  }
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(window_, 0);
    return;
  }
  SDL_Rect display{};
  if (FullScreenIsManaged(window_) ||
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // No window manager to ask (a kiosk session): the window itself covers the display.
  SDL_Rect was{};
  SDL_GetWindowPosition(window_, &was.x, &was.y);
  SDL_GetWindowSize(window_, &was.w, &was.h);
  own_full_screen_ = was;
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  SDL_RaiseWindow(window_);
}

TimeOfDay SdlBackend::Now() {
  if (fixed_clock_) return *fixed_clock_;
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

void SdlBackend::Beep() { beeper_.Beep(); }

bool SdlBackend::RunProgram(const std::string& path) {
  // The next program gets the screen: the drill's window goes first.
  CloseWindow();
  if (Backend::RunProgram(path)) return true;
  // The drill still ends with exit 0; the terminal that started it says why no menu came.
  std::fprintf(stderr, "%s: could not start MENU.EXE: %s\n", title_.c_str(), std::strerror(errno));
  return false;
}

void SdlBackend::DisplayGone() {
  // Nothing can be drawn or closed on a display that is gone, and SDL would try; the sound
  // device is apart from it, and its thread is stopped before the drill ends.
  beeper_.Close();
  std::fprintf(stderr, "%s: the display went away\n", title_.c_str());
  std::_Exit(1);
}

void SdlBackend::CloseWindow() {
  ForgetWindow();
  DropRenderer();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  shown_surface_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace pc98::sdl
