#include "backends/sdl/sprite_cache.h"

#include <SDL2/SDL_ttf.h>

#include "engine/log.h"

namespace platform::sdl {

const Texture& SpriteCache::get(const std::string& emoji) {
  return cache_.get(emoji, [&]() -> Texture {
    // The foreground colour only matters for glyphs without colour; white lets the tint show.
    SDL_Surface* s =
        TTF_RenderUTF8_Blended(fonts_.emoji(), emoji.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) {
      engine::log().warn("The emoji \"{}\" could not be rendered: {}", emoji, TTF_GetError());
      return {};
    }
    return uploadSurface(renderer_, s);
  });
}

}  // namespace platform::sdl
