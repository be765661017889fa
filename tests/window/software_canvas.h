#pragma once
// A surface in memory with SDL's software renderer drawing on it: what the renderer tests draw
// on and read pixels back from, without a window.

#include <SDL2/SDL.h>

#include <memory>

namespace testing_sdl {

class SoftwareCanvas {
 public:
  // Check ok(): either part may fail to be made.
  SoftwareCanvas(int width, int height)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_.get()) : nullptr) {}

  bool ok() const { return surface_ && renderer_; }
  SDL_Surface* surface() const { return surface_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }

  SDL_Color pixel(int x, int y) const {
    const SDL_Surface* s = surface_.get();
    Uint32 v = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

 private:
  struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  struct DestroyRenderer {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  // Declared in this order so the renderer goes before the surface it draws on.
  std::unique_ptr<SDL_Surface, FreeSurface> surface_;
  std::unique_ptr<SDL_Renderer, DestroyRenderer> renderer_;
};

}  // namespace testing_sdl
