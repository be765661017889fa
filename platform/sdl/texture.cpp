#include "platform/sdl/texture.h"

#include <SDL2/SDL.h>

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

}  // namespace platform::sdl
