#pragma once
// Emoji sprites as textures: each emoji is rendered once, in colour, at the emoji font's bitmap
// size, and then only scaled, tinted and turned when drawn.

#include <string>

#include "backends/sdl/fonts.h"
#include "backends/sdl/frame_cache.h"
#include "backends/sdl/texture.h"

namespace platform::sdl {

class SpriteCache {
 public:
  // Both must outlive the cache.
  SpriteCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}

  // The sprite of `emoji`; an empty Texture when it cannot be rendered. Valid until endFrame().
  const Texture& get(const std::string& emoji);

  void endFrame() { cache_.endFrame(); }
  int renderedLastFrame() const { return cache_.madeLastFrame(); }

 private:
  SDL_Renderer* renderer_;
  Fonts& fonts_;
  FrameCache<std::string, Texture> cache_{1800, 256};
};

}  // namespace platform::sdl
