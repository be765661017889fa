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

// The smallest rectangle of a 32-bit surface that holds every pixel with any alpha, grown by a
// clear pixel on each side where the surface has one (so smoothing at its edges samples what the
// whole surface would); empty when no pixel has any.
SDL_Rect inkedBounds(const SDL_Surface* surface);

// Uploads the `part` of a 32-bit `surface` as uploadSurface() does, sharing its pixels while it
// does; the surface stays the caller's.
Texture uploadPart(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& part);

}  // namespace platform::sdl
