#pragma once
// The game's window and its renderer: resizable, portrait by default, drawn at the full pixel
// resolution of high-DPI screens. The engine's camera fits the canvas to whatever size the
// window has, and the scene fills it; the window only reports that size in drawable pixels.
//
// The renderer is SDL's accelerated one, unless what accelerates it is itself a software
// rasteriser (Mesa's llvmpipe, softpipe or swrast: a machine without a GPU, a virtual display).
// That one shades every pixel of every frame on the CPU, and offers no way to keep the last
// frame's pixels in its back buffer; so there the game draws with SDL's software renderer into
// the window's own surface, which keeps them, and a frame draws and shows only what changed.
// Where OpenGL could only be one of those (an X server that offers no direct rendering,
// gl_reach.h) it is not even started: starting it costs as long as the rest of the start.
// QUILLMAZE_RENDERER=accelerated or =software chooses either whatever the machine has.

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "render/draw_list.h"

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
  // Whether the output keeps what was drawn into it from one frame to the next (the window's
  // surface), so a frame need only draw and present what changed.
  bool keepsPixels() const { return keepsPixels_; }
  // Shows the frame drawn: all of it, or, where the output keeps its pixels, the part `changed`.
  void present(const std::vector<render::PixelRect>& changed);

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  bool keepsPixels_ = false;
  std::vector<SDL_Rect> presented_;  // kept so a steady frame allocates nothing
};

}  // namespace platform::sdl
