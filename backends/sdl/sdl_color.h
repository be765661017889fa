#pragma once
// Small arithmetic on SDL colours that the drawing code shares.

#include <SDL2/SDL_pixels.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

// `c` with its alpha scaled by `factor` (clamped to 0..1).
inline SDL_Color withAlpha(SDL_Color c, float factor) {
  c.a = static_cast<Uint8>(std::lround(c.a * std::clamp(factor, 0.0f, 1.0f)));
  return c;
}

}  // namespace platform::sdl
