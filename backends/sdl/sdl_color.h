#pragma once
// Small arithmetic on SDL colours that the drawing code shares.

#include <SDL2/SDL_pixels.h>

#include <algorithm>
#include <cmath>

#include "render/draw_list.h"

namespace platform::sdl {

inline SDL_Color toSdl(render::Rgba c) {
  return {c.r, c.g, c.b, c.a};
}

inline bool operator==(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// `c` with its alpha scaled by `factor` (clamped to 0..1).
inline SDL_Color withAlpha(SDL_Color c, float factor) {
  c.a = static_cast<Uint8>(std::lround(c.a * std::clamp(factor, 0.0f, 1.0f)));
  return c;
}

}  // namespace platform::sdl
