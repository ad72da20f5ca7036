// The size of the window's picture as the window system has it. Under X without a window
// manager, SDL takes a full-screen request as done and reports the display's size while the
// window keeps its own; drawing for SDL's size would show only the top-left part of the
// picture.
#pragma once

#include <SDL2/SDL_video.h>

namespace pc98::sdl {

// The size the window really has on an X display; false elsewhere (SDL's size is right there).
bool XWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace pc98::sdl
