#pragma once
// An owned SDL texture and its size in pixels.

#include <SDL2/SDL_render.h>

#include <memory>

namespace platform::sdl {

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

struct Texture {
  TexturePtr texture;  // null when making it failed
  int width = 0, height = 0;
  SDL_Texture* get() const { return texture.get(); }
};

// Uploads `surface` (then frees it) as a smoothly scaled, alpha-blended texture. A null surface
// gives an empty Texture.
Texture uploadSurface(SDL_Renderer* renderer, SDL_Surface* surface);

}  // namespace platform::sdl
