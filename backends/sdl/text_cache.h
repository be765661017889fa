#pragma once
// Rendered strings as textures, keyed by everything that changes their pixels, so a frame that
// shows what the previous one showed renders no text anew. Strings are wrapped to the width of
// their object and their lines aligned as the text element says.

#include <cstdint>
#include <string>
#include <tuple>

#include "backends/sdl/fonts.h"
#include "backends/sdl/frame_cache.h"
#include "backends/sdl/texture.h"
#include "engine/widgets.h"

namespace platform::sdl {

struct TextKey {
  std::string text;
  int pixelSize = 0;
  std::uint32_t rgba = 0;
  bool bold = false;
  int wrapWidth = 0;  // pixels; 0 wraps only at line breaks
  engine::Align align = engine::Align::Center;
  // Spelt out: the browser build's C++ library has no <=> for strings yet.
  bool operator<(const TextKey& o) const {
    return std::tie(text, pixelSize, rgba, bold, wrapWidth, align) <
           std::tie(o.text, o.pixelSize, o.rgba, o.bold, o.wrapWidth, o.align);
  }
};

// A rendered string: its texture holds only the part of the block with ink in it (and a clear
// pixel round that, so smoothing at its edges samples what the whole block would), placed by
// `ink` inside the block of `width` x `height` pixels that the lines were laid out in. The
// transparent rest of the block is never blended.
struct TextTexture {
  Texture texture;  // the inked part; empty when there is none or rendering failed
  int width = 0, height = 0;
  SDL_Rect ink{0, 0, 0, 0};
};

class TextCache {
 public:
  // Both must outlive the cache.
  TextCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}

  // The texture of `key`, empty when the string is empty, has no ink or cannot be rendered.
  // Valid until endFrame().
  const TextTexture& get(const TextKey& key);
  // Width and height in pixels of one line of text, as it would render (for the caret).
  int lineWidth(const std::string& text, int pixelSize, bool bold);

  void endFrame() { cache_.endFrame(); }
  int renderedLastFrame() const { return cache_.madeLastFrame(); }
  std::size_t size() const { return cache_.size(); }

 private:
  TextTexture render(const TextKey& key);

  SDL_Renderer* renderer_;
  Fonts& fonts_;
  FrameCache<TextKey, TextTexture> cache_{600, 512};
};

}  // namespace platform::sdl
