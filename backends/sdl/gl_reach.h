#pragma once
// Whether OpenGL on a window could only rasterise on the CPU, told without starting it. Starting
// it to ask costs the start as much as opening the window itself (Mesa's software rasteriser
// loads and sets up LLVM), only for the game to draw with SDL's software renderer instead.

#include <SDL2/SDL_video.h>

namespace platform::sdl {

// True where the window is on an X server that offers a client no direct way to a GPU (neither
// DRI3 nor DRI2, nor NVIDIA's own GLX), so Mesa could only rasterise in software there, and
// nothing names another way (a GL driver, indirect GLX, a GLX vendor library). False wherever it
// cannot be told so: there OpenGL is started and asked which rasteriser it got.
bool openGlOnlyOnTheCpu(SDL_Window* window);

}  // namespace platform::sdl
