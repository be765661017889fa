#include "backends/sdl/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backends/sdl/gl_reach.h"
#include "engine/log.h"

namespace platform::sdl {

namespace {

// A portrait window of the canvas's shape that fits the usable part of the display.
void initialSize(int& w, int& h) {
  SDL_Rect usable{0, 0, 1280, 1024};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  h = std::max(320, static_cast<int>(usable.h * 0.9));
  w = h * 9 / 16;
  if (w > usable.w) {
    w = std::max(180, usable.w);
    h = w * 16 / 9;
  }
}

enum class Drawing { Accelerated, Software, Either };

Drawing drawingAsked() {
  const char* asked = std::getenv("QUILLMAZE_RENDERER");
  if (!asked || !*asked) return Drawing::Either;
  if (std::strcmp(asked, "software") == 0) return Drawing::Software;
  if (std::strcmp(asked, "accelerated") == 0) return Drawing::Accelerated;
  engine::log().warn("QUILLMAZE_RENDERER={} is neither accelerated nor software; ignored", asked);
  return Drawing::Either;
}

// Whether `renderer`, just made, draws through OpenGL on one of Mesa's software rasterisers.
bool rasterisesOnTheCpu(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
  (void)renderer;
  return false;  // a browser's WebGL names no driver worth the guess
#else
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  // The renderer's context is current on this thread once it is made.
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const char* n = reinterpret_cast<const char*>(name);
  const bool cpu =
      std::strstr(n, "llvmpipe") || std::strstr(n, "softpipe") || std::strstr(n, "swrast");
  if (cpu) engine::log().debug("OpenGL draws on the CPU ({})", n);
  return cpu;
#endif
}

// SDL's software renderer on the window's own surface. SDL would otherwise put that surface in
// a texture of an accelerated renderer, which is what is left behind.
SDL_Renderer* surfaceRenderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<Window> Window::open(const std::string& title, bool fullscreen, std::string& error,
                                     Shown shown) {
  std::unique_ptr<Window> win(new Window());
  int w = 0, h = 0;
  initialSize(w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  win->window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win->window_) {
    error = std::string("the window cannot be created: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(win->window_, 180, 320);
  const Drawing asked = drawingAsked();
  auto accelerated = [&] {
    return SDL_CreateRenderer(win->window_, -1,
                              SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  };
  // Where OpenGL could only draw on the CPU the software renderer is taken without starting it.
  const bool cpuOnly = asked == Drawing::Either && openGlOnlyOnTheCpu(win->window_);
  if (asked != Drawing::Software && !cpuOnly) {
    win->renderer_ = accelerated();
    if (!win->renderer_)
      engine::log().info("No accelerated renderer ({}); drawing in software", SDL_GetError());
  }
  // Asked for software, no accelerated renderer was made, so this takes that case too.
  if (!win->renderer_ || (asked == Drawing::Either && rasterisesOnTheCpu(win->renderer_))) {
    const bool hadAccelerated = win->renderer_ != nullptr;
    if (hadAccelerated) SDL_DestroyRenderer(win->renderer_);
    win->renderer_ = surfaceRenderer(win->window_);
    win->keepsPixels_ = win->renderer_ != nullptr;
    if (!win->renderer_ && (hadAccelerated || cpuOnly)) {
      engine::log().info("No software renderer on the window ({})", SDL_GetError());
      win->renderer_ = accelerated();
    }
  }
  if (!win->renderer_) {
    error = std::string("no renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(win->renderer_, &info) == 0) {
    win->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    engine::log().debug("Renderer: {}{}", info.name, win->vsync_ ? ", vsync" : "");
  }
  if (fullscreen) win->toggleFullscreen();
  if (shown == Shown::Now) win->show();
  return win;
}

void Window::present(const std::vector<render::PixelRect>& changed) {
  if (!keepsPixels_) {
    SDL_RenderPresent(renderer_);
    return;
  }
  if (changed.empty()) return;
  SDL_RenderFlush(renderer_);
  presented_.clear();
  for (const render::PixelRect& r : changed) presented_.push_back({r.x, r.y, r.w, r.h});
  SDL_UpdateWindowSurfaceRects(window_, presented_.data(), static_cast<int>(presented_.size()));
}

Window::~Window() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::drawableSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
    SDL_GetWindowSize(window_, &width, &height);
}

float Window::pixelsPerPointX() const {
  int pw = 0, ph = 0, w = 0, h = 0;
  drawableSize(pw, ph);
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? static_cast<float>(pw) / w : 1.0f;
}

float Window::pixelsPerPointY() const {
  int pw = 0, ph = 0, w = 0, h = 0;
  drawableSize(pw, ph);
  SDL_GetWindowSize(window_, &w, &h);
  return h > 0 ? static_cast<float>(ph) / h : 1.0f;
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::toggleFullscreen() {
  if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    engine::log().warn("Full screen could not be switched: {}", SDL_GetError());
}

}  // namespace platform::sdl
