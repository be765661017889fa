#include "platform/sdl/text_cache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstddef>

#include "engine/log.h"

namespace platform::sdl {

namespace {

int wrappedAlign(engine::Align a) {
  switch (a) {
    case engine::Align::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case engine::Align::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case engine::Align::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

// The smallest rectangle holding every pixel of `s` with any alpha, grown by a clear pixel on
// each side where the surface has one; empty when nothing is inked.
SDL_Rect inkedBounds(SDL_Surface* s) {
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

}  // namespace

const TextTexture& TextCache::get(const TextKey& key) {
  return cache_.get(key, [&] { return render(key); });
}

TextTexture TextCache::render(const TextKey& key) {
  if (key.text.empty()) return {};
  TTF_Font* font = fonts_.text(key.pixelSize, key.bold);
  if (!font) return {};
  TTF_SetFontWrappedAlign(font, wrappedAlign(key.align));
  SDL_Color c{static_cast<Uint8>(key.rgba >> 24), static_cast<Uint8>(key.rgba >> 16),
              static_cast<Uint8>(key.rgba >> 8), static_cast<Uint8>(key.rgba)};
  // A string that fits on one line is rendered as wide as its glyphs, not as its object: the
  // renderer places it as the alignment says, and every transparent column would be blended
  // on every frame it is drawn.
  int w = 0, h = 0;
  bool oneLine = key.text.find('\n') == std::string::npos &&
                 TTF_SizeUTF8(font, key.text.c_str(), &w, &h) == 0 &&
                 (key.wrapWidth == 0 || w <= key.wrapWidth);
  SDL_Surface* s = oneLine ? TTF_RenderUTF8_Blended(font, key.text.c_str(), c)
                           : TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), c,
                                                            static_cast<Uint32>(key.wrapWidth));
  if (!s) {
    engine::log().warn("The text \"{}\" could not be rendered: {}", key.text, TTF_GetError());
    return {};
  }
  TextTexture out;
  out.width = s->w;
  out.height = s->h;
  // SDL_ttf renders blended text as 32-bit ARGB; anything else is uploaded whole.
  if (s->format->BytesPerPixel != 4) {
    out.ink = {0, 0, s->w, s->h};
    out.texture = uploadSurface(renderer_, s);
    return out;
  }
  out.ink = inkedBounds(s);
  if (out.ink.w > 0 && out.ink.h > 0) {
    // A view of the inked rows and columns, sharing the rendered pixels.
    SDL_Surface* inked = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(out.ink.y) * s->pitch +
            out.ink.x * 4,
        out.ink.w, out.ink.h, 32, s->pitch, s->format->format);
    out.texture = uploadSurface(renderer_, inked);
  }
  SDL_FreeSurface(s);
  return out;
}

int TextCache::lineWidth(const std::string& text, int pixelSize, bool bold) {
  TTF_Font* font = fonts_.text(pixelSize, bold);
  int w = 0, h = 0;
  if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace platform::sdl
