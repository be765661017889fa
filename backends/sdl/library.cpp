#include "backends/sdl/library.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

namespace platform::sdl {

std::unique_ptr<Library> Library::start(Video video, std::string& error) {
  // The game reads the pointer from touches itself; mouse events made from touches would count
  // every tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifdef __EMSCRIPTEN__
  // In a browser: keys go to the page's canvas, so typing reaches the game's fields.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#else
  // Left to itself SDL falls back to its offscreen driver, which opens "windows" nobody sees.
  // Unless the player names a driver, only those that show a window on a screen will do, and
  // Wayland only where a compositor is announced (its library complains loudly otherwise).
  const char* named = SDL_getenv("SDL_VIDEODRIVER");
  if (video == Video::Needed && !(named && *named)) {
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
  }
#endif
  Uint32 flags = video == Video::Needed ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0;
  if (SDL_Init(flags) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (TTF_Init() != 0) {
    error = std::string("SDL2_ttf: ") + TTF_GetError();
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library());
}

Library::~Library() {
  TTF_Quit();
  SDL_Quit();
}

}  // namespace platform::sdl
