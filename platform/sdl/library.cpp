#include "platform/sdl/library.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

namespace platform::sdl {

std::unique_ptr<Library> Library::start(Video video, std::string& error) {
  // The game reads the pointer from touches itself; mouse events made from touches would count
  // every tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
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
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    error = std::string("SDL2_image: ") + IMG_GetError();
    TTF_Quit();
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library());
}

Library::~Library() {
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
}

}  // namespace platform::sdl
