#include "backends/sdl/gl_reach.h"

#include <SDL2/SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/log.h"

namespace platform::sdl {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
// What the player can set to send OpenGL another way than the X server's extensions say.
bool glSteeredByTheEnvironment() {
  for (const char* name :
       {"LIBGL_ALWAYS_INDIRECT", "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER",
        "MESA_LOADER_DRIVER_OVERRIDE", "__GLX_VENDOR_LIBRARY_NAME", "SDL_RENDER_DRIVER"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}
#endif

}  // namespace

bool openGlOnlyOnTheCpu(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
  if (glSteeredByTheEnvironment()) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL has loaded Xlib already; taking its functions from there links the game to no more.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return false;
  using List = char** (*)(Display*, int*);
  using Free = int (*)(char**);
  auto list = reinterpret_cast<List>(dlsym(xlib, "XListExtensions"));
  auto release = reinterpret_cast<Free>(dlsym(xlib, "XFreeExtensionList"));
  bool direct = true;  // a way to a GPU, unless the list shows none
  if (list && release) {
    int count = 0;
    if (char** names = list(info.info.x11.display, &count)) {
      direct = false;
      for (int i = 0; i < count && !direct; ++i)
        for (const char* way : {"DRI3", "DRI2", "NV-GLX"})
          if (std::strcmp(names[i], way) == 0) direct = true;
      release(names);
    }
  }
  dlclose(xlib);
  if (!direct)
    engine::log().debug("The X server offers no direct rendering: OpenGL is not started");
  return !direct;
#else
  (void)window;
  return false;
#endif
}

}  // namespace platform::sdl
