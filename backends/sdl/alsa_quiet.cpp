#include "backends/sdl/alsa_quiet.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <cstdlib>
#endif

namespace platform::sdl {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

// ALSA's snd_lib_error_handler_t; its lines are dropped, SDL's reason says what went wrong.
void dropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

// The same library SDL opens by name later; it stays loaded for the process, as SDL's does, so
// the handler outlives every ALSA call.
void* alsaLibrary() {
  static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  return alsa;
}

}  // namespace

void quietAlsa() {
  void* alsa = alsaLibrary();
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(dropAlsaLine);
}

std::optional<std::string> alsaRefusal() {
  void* alsa = alsaLibrary();
  if (!alsa) return std::nullopt;
  using Open = int (*)(void**, const char*, int, int);
  using Close = int (*)(void*);
  using StrError = const char* (*)(int);
  auto open = reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open"));
  auto close = reinterpret_cast<Close>(dlsym(alsa, "snd_pcm_close"));
  auto strError = reinterpret_cast<StrError>(dlsym(alsa, "snd_strerror"));
  // A device the player picks by SDL's name for it is found among those SDL lists: not asked.
  if (!open || !close || !strError || std::getenv("SDL_AUDIO_DEVICE_NAME")) return std::nullopt;
  // As SDL's ALSA driver opens a stereo output: playback (0), without blocking (1).
  const char* named = std::getenv("AUDIODEV");
  void* pcm = nullptr;
  int result = open(&pcm, named ? named : "default", 0, 1);
  if (result >= 0) {
    close(pcm);
    return std::nullopt;
  }
  return std::string("ALSA: Couldn't open audio device: ") + strError(result);
}

#else

void quietAlsa() {}

std::optional<std::string> alsaRefusal() {
  return std::nullopt;
}

#endif

}  // namespace platform::sdl
