// What the window back end must ask of the X server itself, where SDL either does not tell or
// tells wrong: the window's real size, whether a window manager will do full screen, the frame
// a window manager is going to put around the window, and what becomes of the drill when its
// display goes away. Elsewhere (Wayland) each answers as if SDL were right.
#pragma once

#include <SDL2/SDL_video.h>

#include <functional>

namespace pc98::sdl {

// The size the window really has on an X display; false elsewhere (SDL's size is right there).
// Under X without a window manager, SDL takes a full-screen request as done and reports the
// display's size while the window keeps its own; drawing for SDL's size would show only the
// top-left part of the picture.
bool XWindowSize(SDL_Window* window, int& width, int& height);

// Whether something will carry out a full-screen request: on X, a window manager that says it
// supports full-screen windows; true elsewhere.
bool FullScreenIsManaged(SDL_Window* window);

// The frame a window manager puts around the (not yet shown) window, asked for before it is
// shown so that the window can be sized to fit the screen with it. Zero without one.
struct Frame {
  int left = 0, right = 0, top = 0, bottom = 0;
};
Frame ExpectedFrame(SDL_Window* window);

// Before SDL opens its display: Xlib says nothing of a lost connection (OnDisplayGone's handler
// speaks instead), and an error that only means a window closed just then ends nothing.
void PrepareXErrors();
// Once the X server is gone (it ended, or killed the drill's connection), or another program
// has destroyed the drill's window, nothing more can be drawn or read: `gone` is called instead
// of Xlib's exit or its report of a request on the window that is no more, and must not
// return. It must live as long as the window's display.
void OnDisplayGone(SDL_Window* window, const std::function<void()>& gone);
// The drill destroys its window itself next: what the X server says of it from then on is not
// another program's doing.
void ForgetWindow();

}  // namespace pc98::sdl
