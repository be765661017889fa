#include "backends/sdl/window.h"

#include <algorithm>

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
  win->renderer_ =
      SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  win->vsync_ = win->renderer_ != nullptr;
  if (!win->renderer_) {
    engine::log().info("No accelerated renderer ({}); drawing in software", SDL_GetError());
    win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE);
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
