#include "platform/sdl/x_window.h"

// Apart from the rest of the back end: Xlib's header defines macros (None, Bool, Status...).
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_timer.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#endif

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace pc98::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// How long a window manager may take to say what frame it will give the window.
constexpr Uint32 kFrameWaitMs = 500;

struct XWindow {
  Display* display = nullptr;
  Window window = 0;
};

std::optional<XWindow> XOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  return XWindow{info.info.x11.display, info.info.x11.window};
}

// The values of a property of type `type` (32-bit items), empty when it is not there.
std::vector<unsigned long> Property(Display* display, Window window, const char* name, Atom type) {
  Atom actual_type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  const Atom atom = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actual_type, &format, &count,
                         &left, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

// The window manager's list of what it supports; empty when none runs (or it says nothing).
// A window manager names a window of its own on the root window, and that window names itself.
// A window manager that has ended can leave its window's name behind on the root window: asking
// that window then fails, and means that none runs.
extern "C" int IgnoreError(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> Supported(Display* display) {
  const Window root = DefaultRootWindow(display);
  const auto check = Property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty()) return {};
  XSync(display, False);
  const XErrorHandler before = XSetErrorHandler(IgnoreError);
  const auto self = Property(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  XSync(display, False);
  XSetErrorHandler(before);
  if (self.empty() || self[0] != check[0]) return {};
  return Property(display, root, "_NET_SUPPORTED", XA_ATOM);
}

bool Supports(Display* display, const char* name) {
  const auto supported = Supported(display);
  const Atom atom = XInternAtom(display, name, False);
  for (const unsigned long a : supported)
    if (a == atom) return true;
  return false;
}

// Xlib's own handler for an I/O error prints its message; the exit handler then ends the drill.
extern "C" int QuietIoError(Display*) { return 0; }

extern "C" void CallGone(Display*, void* gone) {
  (*static_cast<const std::function<void()>*>(gone))();
  std::_Exit(1);  // in case it returned: Xlib cannot go on with a dead connection
}

// The drill's window while it is the drill's, and what ends the drill when it is gone. Xlib's
// error handler is one for the whole process and is given no data of its own.
struct Watched {
  Window window = 0;
  const std::function<void()>* gone = nullptr;
};
Watched watched;

// SDL wakes its waiting event loop by sending an event to the window over a second connection;
// when the window is closed just then, the server can see that event after the window is gone,
// and the error comes back when SDL closes that connection. Nothing was lost: a close stays a
// close. A request on the drill's window that fails because the window is no more means that
// another program destroyed it (a kiosk tool, a session logging out; SDL itself makes such a
// request as soon as it hears of it): the drill ends as when its display goes away. Every other
// error goes to Xlib's own handler as before.
extern "C" int PassStaleWakeup(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && watched.window &&
      error->resourceid == watched.window)
    CallGone(display, const_cast<std::function<void()>*>(watched.gone));
  const XErrorHandler current = XSetErrorHandler(nullptr);
  const XErrorHandler xlib = XSetErrorHandler(current);
  return xlib(display, error);
}

}  // namespace
#endif

bool XWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const auto x = XOf(window);
  if (!x) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x->display, x->window, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
#else
  (void)window, (void)width, (void)height;
  return false;
#endif
}

bool FullScreenIsManaged(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const auto x = XOf(window);
  return !x || Supports(x->display, "_NET_WM_STATE_FULLSCREEN");
#else
  (void)window;
  return true;
#endif
}

Frame ExpectedFrame(SDL_Window* window) {
  Frame frame;
#if defined(SDL_VIDEO_DRIVER_X11)
  const auto x = XOf(window);
  if (!x) {
    SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right);
    return frame;
  }
  if (!Supports(x->display, "_NET_REQUEST_FRAME_EXTENTS")) return frame;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = x->window;
  e.xclient.message_type = XInternAtom(x->display, "_NET_REQUEST_FRAME_EXTENTS", False);
  e.xclient.format = 32;
  XSendEvent(x->display, DefaultRootWindow(x->display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(x->display);
  const Uint32 start = SDL_GetTicks();
  do {
    const auto extents = Property(x->display, x->window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() >= 4) {
      frame.left = static_cast<int>(extents[0]);
      frame.right = static_cast<int>(extents[1]);
      frame.top = static_cast<int>(extents[2]);
      frame.bottom = static_cast<int>(extents[3]);
      break;
    }
    SDL_Delay(10);
  } while (SDL_GetTicks() - start < kFrameWaitMs);
#else
  SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right);
#endif
  return frame;
}

void PrepareXErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XSetIOErrorHandler(QuietIoError);
  XSetErrorHandler(PassStaleWakeup);
#endif
}

void OnDisplayGone(SDL_Window* window, const std::function<void()>& gone) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const auto x = XOf(window);
  if (!x) return;
  XSetIOErrorExitHandler(x->display, CallGone, const_cast<std::function<void()>*>(&gone));
  watched = Watched{x->window, &gone};
#else
  (void)window, (void)gone;
#endif
}

void ForgetWindow() {
#if defined(SDL_VIDEO_DRIVER_X11)
  watched = Watched{};
#endif
}

}  // namespace pc98::sdl
