/*
 * Starts a drill: loads the font, reads the optional fixed clock, opens the window, then runs the
 * program on a machine joined to both. A failure caught on the way prints one line to standard
 * error and gives exit code 1.
 */
#include "platform/sdl/sdl_main.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>

#include "platform/render/picture.h"
#include "platform/sdl/sdl_backend.h"

namespace pc98::sdl {

namespace {

int Run(const char* name, const std::function<void(Machine&)>& program) {
  // Declared outside the try blocks and before the backend, which keeps a reference to the font:
  // locals are destroyed in reverse order, so the font outlives it.
  std::optional<Font> font;
  try {
    font.emplace(Font::Load());
  } catch (const FontMissing& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  std::optional<TimeOfDay> clock;
  if (const char* text = std::getenv("DRILL_CLOCK")) {
    clock = ParseTimeOfDay(text);
    if (!clock) {
      std::fprintf(stderr, "%s: DRILL_CLOCK must be HH:MM:SS, not \"%s\"\n", name, text);
      return 1;
    }
  }
  std::optional<SdlBackend> backend;
  // NoDisplay is a runtime_error, so its handler must come first or the general one would take it.
  try {
    backend.emplace(name, *font, clock);
  } catch (const NoDisplay& e) {
    std::fprintf(stderr, "%s: no display to open a window on (X or Wayland): %s\n", name, e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
  Machine m(*backend, &*font);
  return m.Run([&] { program(m); });
}

}  // namespace

int RunInWindow(const char* name, const std::function<void(Machine&)>& program) {
  // What nothing else catches (no memory, no converter for the drills' texts) still ends with
  // one line, not an abort.
  try {
    return Run(name, program);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
  }
  return 1;
}

}  // namespace pc98::sdl
