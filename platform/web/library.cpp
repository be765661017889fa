// SDL in a browser: its emscripten video driver only, and no SDL2_image (the browser build
// writes no PNG dumps).

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/sdl/library.h"

namespace platform::sdl {

std::unique_ptr<Library> Library::start(Video video, std::string& error) {
  // As on the desktop, the game reads touches itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keys go to the page too (reload, zoom), and typing reaches the game's fields.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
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
