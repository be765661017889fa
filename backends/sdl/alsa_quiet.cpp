#include "backends/sdl/alsa_quiet.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace platform::sdl {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

// ALSA's snd_lib_error_handler_t; its lines are dropped, SDL's reason says what went wrong.
void dropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAlsa() {
  // The same library SDL opens by name later; it stays loaded for the process, as SDL's does, so
  // the handler outlives every ALSA call.
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(dropAlsaLine);
}

#else

void quietAlsa() {}

#endif

}  // namespace platform::sdl
