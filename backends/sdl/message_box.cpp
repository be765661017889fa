#include "backends/sdl/message_box.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_messagebox.h>

#include <cstdio>

namespace platform::sdl {

void showAlreadyRunning(const std::string& detail) {
  const std::string text = "Quillmaze is already running.\n\n" + detail;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quillmaze is already running",
                               text.c_str(), nullptr) != 0)
    std::fprintf(stderr, "quillmaze: no message box could be shown (SDL: %s)\n", SDL_GetError());
}

}  // namespace platform::sdl
