#include "backends/sdl/texture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstddef>

#include "engine/log.h"

namespace platform::sdl {

Texture uploadSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
  Texture out;
  if (!surface) return out;
  out.texture.reset(SDL_CreateTextureFromSurface(renderer, surface));
  if (out.texture) {
    out.width = surface->w;
    out.height = surface->h;
    SDL_SetTextureBlendMode(out.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.get(), SDL_ScaleModeLinear);
  } else {
    engine::log().warn("A texture of {} x {} pixels could not be made: {}", surface->w, surface->h,
                       SDL_GetError());
  }
  SDL_FreeSurface(surface);
  return out;
}

SDL_Rect inkedBounds(const SDL_Surface* s) {
  int left = s->w, right = -1, top = s->h, bottom = -1;
  const Uint32 alphaMask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * s->pitch);
    int first = -1, last = -1;
    for (int x = 0; x < s->w; ++x) {
      if (row[x] & alphaMask) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return {0, 0, 0, 0};
  left = std::max(0, left - 1);
  top = std::max(0, top - 1);
  right = std::min(s->w - 1, right + 1);
  bottom = std::min(s->h - 1, bottom + 1);
  return {left, top, right - left + 1, bottom - top + 1};
}

Texture uploadPart(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& part) {
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
      static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(part.y) * surface->pitch +
          part.x * 4,
      part.w, part.h, 32, surface->pitch, surface->format->format);
  return uploadSurface(renderer, view);
}

}  // namespace platform::sdl
