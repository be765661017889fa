#include "backends/sdl/text_cache.h"

#include <SDL2/SDL_ttf.h>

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
  if (out.ink.w > 0 && out.ink.h > 0) out.texture = uploadPart(renderer_, s, out.ink);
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
