// The back end a student uses: the picture in an SDL2 window, as large as the window lets it
// be, and the real keyboard. Waiting for the student sleeps in the window's event wait; a pause
// sleeps until its steps have passed in real time, still taking keys.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "platform/render/picture.h"
#include "platform/sdl/beeper.h"
#include "platform/sdl/key_feed.h"

namespace pc98::sdl {

// No window can be opened (no X or Wayland display).
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The SDL video drivers to try for the displays the environment names (DISPLAY for X,
// WAYLAND_DISPLAY for Wayland), e.g. "x11,wayland"; empty when it names none.
std::string VideoDriversFor(const char* x11_display, const char* wayland_display);

// WAYLAND_DISPLAY as the drill can use it: nullptr where it names nothing, or names a socket by
// a relative name with no XDG_RUNTIME_DIR to find it in (the Wayland library would only
// complain of the missing folder before the drill says that no display answered).
const char* UsableWaylandDisplay(const char* wayland_display, const char* runtime_dir);

// Where the picture goes in a window whose picture is width x height: the largest size of its
// 8:5 shape that fits (a whole factor where one is within a pixel of it; at least 640x400),
// centred, black around it.
SDL_Rect PictureRect(int width, int height);

// The smallest rectangle of the picture holding every pixel that differs between the two
// pictures; nullopt when they are the same.
// Only the pixel rows from_row up to (not including) to_row are compared.
std::optional<SDL_Rect> ChangedRect(const Picture& before, const Picture& after, int from_row = 0,
                                    int to_row = Picture::kHeight);

// The size the window opens at on a display with this usable area, when its frame adds
// frame_width x frame_height: the largest of the picture's 8:5 shape, up to 1280x800, at which
// it fits with the frame, but at least 640x400.
SDL_Point WindowSizeFor(int usable_width, int usable_height, int frame_width = 0,
                        int frame_height = 0);

class SdlBackend : public Backend {
 public:
  // Opens the window. `fixed_clock`: a time of day every reading of the clock gives (for a
  // test that must see the problems of a known moment); otherwise the host's local time.
  SdlBackend(const std::string& title, const Font& font,
             std::optional<TimeOfDay> fixed_clock = std::nullopt);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void Pump(Machine& m, Wait wait) override;
  void PauseStep(Machine& m) override;
  TimeOfDay Now() override;
  void Beep() override;
  bool RunProgram(const std::string& path) override;

  // For the benchmarks: each event as it is taken from the window system, each presentation
  // just after it.
  std::function<void(const SDL_Event&)> on_event;
  std::function<void()> on_present;

 private:
  uint64_t Micros() const;
  void Pull();
  void CheckInterrupt(Machine& m);
  void Deliver(Machine& m, bool waiting, uint64_t now);
  bool PictureDue(const Machine& m);
  void PresentIfDue(Machine& m, uint64_t now);
  void Present(Machine& m);
  // Draws the part `from` of the picture into `to` of the window's surface; returns the part of
  // the window that changed.
  SDL_Rect Draw(const SDL_Rect& to, SDL_Rect from, bool whole);
  // A renderer for the window's surface `surface`, with the texture of the picture; false when
  // SDL cannot make one.
  bool MakeRenderer(SDL_Surface* surface);
  void DropRenderer();
  // The pixel rows [first, second) the picture just composed can differ in from the last.
  std::pair<int, int> ChangedBand(const Machine& m, bool blink);
  uint64_t NextBlinkTurn(uint64_t now) const;
  // When a sleep from `now` that would last until `until` must end to show the picture.
  uint64_t WakeTime(Machine& m, uint64_t now, uint64_t until);
  void SleepForEvents(uint64_t micros);
  void ToggleFullscreen();
  void CloseWindow();
  [[noreturn]] void DisplayGone();

  const std::string title_;
  const Font& font_;
  std::optional<TimeOfDay> fixed_clock_;
  SDL_Window* window_ = nullptr;
  // Where the window was, and its size, before a full screen the drill made itself (where no
  // window manager does full screen).
  std::optional<SDL_Rect> own_full_screen_;
  std::function<void()> display_gone_;
  // SDL's software renderer, drawing into the window's surface (made again with each new
  // surface, after a resize), so that only the part of the window that changed is sent to the
  // display; no GPU is needed for a picture shown a few times a second.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;  // picture_'s pixels
  // At a scale that is not whole: the picture enlarged by whole pixels to the next whole factor
  // above it, `enlarged_factor_`, which is then reduced smoothly to the window's size.
  SDL_Texture* enlarged_ = nullptr;
  int enlarged_factor_ = 0;
  SDL_Surface* shown_surface_ = nullptr;  // the window's surface at the last presentation
  SDL_Rect shown_to_{};                   // and where the picture went in it
  int fit_width_ = 0, fit_height_ = 0;    // the window's real size, as last asked
  // The machine's planes as last composed, to find the rows a new picture can differ in.
  std::array<TextCell, Machine::kColumns * Machine::kRows> shown_cells_{};
  std::array<uint8_t, Machine::kDotsX * Machine::kDotsY> shown_dots_{};
  int shown_rows_ = 0;
  bool shown_blink_ = true;
  Picture shown_;  // the picture shown there
  Beeper beeper_;
  Picture picture_;
  KeyFeed feed_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  struct sigaction old_sigint_ {};
  bool caps_synced_ = false;
  bool delivered_ = false;
  uint64_t frame_us_ = 16'667;
  uint64_t last_poll_us_ = 0;
  uint64_t seen_us_ = 0;  // the clock at the last pump
  uint64_t last_present_us_ = 0;
  uint64_t presented_generation_ = UINT64_MAX;
  bool presented_blink_ = true;
  bool has_blink_ = false;
  uint64_t blink_scan_generation_ = UINT64_MAX;
  bool exposed_ = true;       // the window needs drawing again whatever changed
  bool waited_ = false;       // the program waited for the student since the last pause step
  int pumps_since_step_ = 0;  // one between two steps of the same pause
  uint64_t pause_target_us_ = 0;
};

}  // namespace pc98::sdl
