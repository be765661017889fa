#pragma once
// The game's window and its renderer: resizable, portrait by default, drawn at the full pixel
// resolution of high-DPI screens. The engine's camera fits the canvas to whatever size the
// window has, and the scene fills it; the window only reports that size in drawable pixels.

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace platform::sdl {

class Window {
 public:
  // Creates the window and its renderer, and shows it unless asked to wait for show(); nullptr
  // with SDL's reason in `error` when it cannot. The video subsystem must be running
  // (Library::start with Video::Needed).
  enum class Shown { Now, Later };
  static std::unique_ptr<Window> open(const std::string& title, bool fullscreen, std::string& error,
                                      Shown shown = Shown::Now);
  void show() { SDL_ShowWindow(window_); }
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  Uint32 id() const { return SDL_GetWindowID(window_); }

  // Size of the drawing surface in pixels (larger than the window's size in points on
  // high-DPI screens), and the ratio that turns event coordinates (points) into pixels.
  void drawableSize(int& width, int& height) const;
  float pixelsPerPointX() const;
  float pixelsPerPointY() const;

  bool fullscreen() const;
  void toggleFullscreen();
  bool minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
  // Whether presenting waits for the display's refresh.
  bool vsync() const { return vsync_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
};

}  // namespace platform::sdl
