#pragma once
// Textures of what is otherwise costly to draw every frame on a software rasteriser: a shape's
// many small triangles, a sprite scaled down from its source. Each is rendered once into a
// texture of its own, at the sub-pixel offset it is drawn at, so drawing it is a copy at the
// texture's own size on whole pixels with nearest sampling: the same pixels for a fraction of
// the work.
//
// A texture is made only for a look asked for in the frame before as well, so a look that
// changes every frame (an animated size, a moving shape) is drawn the direct way and costs no
// render on top. Swept by use like the other caches.

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "backends/sdl/frame_cache.h"
#include "backends/sdl/texture.h"

namespace platform::sdl {

struct PrerenderKey {
  std::string emoji;  // a sprite's; empty for a shape
  int shape = 0;      // engine::ShapeKind
  float width = 0, height = 0, radius = 0, lineWidth = 0;
  std::uint32_t fill = 0, line = 0;  // a shape's colours, RGBA
  float offsetX = 0, offsetY = 0;    // where the drawing starts inside its first pixel
  int flip = 0;                      // SDL_RendererFlip
  bool operator<(const PrerenderKey& o) const {
    return std::tie(emoji, shape, width, height, radius, lineWidth, fill, line, offsetX, offsetY,
                    flip) < std::tie(o.emoji, o.shape, o.width, o.height, o.radius, o.lineWidth,
                                     o.fill, o.line, o.offsetX, o.offsetY, o.flip);
  }
};

// A look made into a texture: only its inked part (and a clear pixel round that), at `ink` in the
// rectangle it was rendered in, so its transparent margins are never blended.
struct Prerendered {
  Texture texture;
  SDL_Rect ink{0, 0, 0, 0};
};

class PrerenderCache {
 public:
  // `renderer` must outlive the cache and support target textures (it is checked).
  explicit PrerenderCache(SDL_Renderer* renderer);

  // The texture of `key`, or null when the look was not asked for in the frame before (or cannot
  // be made): draw it directly then. To make it, `render(x, y)` draws it with blending off (what
  // it draws is stored as it is, alpha included) into a transparent `width` x `height` rectangle
  // whose top left corner is at (x, y) of the target. Ask for a frame's looks before drawing it
  // begins (making them switches the target), then call finish(); asked again in the same frame,
  // a look gives what it gave. Valid until endFrame().
  template <class Render>
  const Prerendered* get(const PrerenderKey& key, int width, int height, Render&& render) {
    if (!supported_ || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
      return nullptr;
    Entry& e = cache_.get(key, [] { return Entry{}; });
    SDL_Rect at;
    if (!e.tried && e.lastAsked + 1 == frame_ && place(width, height, at)) {
      e.tried = true;
      ++madeThisFrame_;
      render(static_cast<float>(at.x), static_cast<float>(at.y));
      pending_.push_back({&e, at});
    }
    e.lastAsked = frame_;
    return e.made.texture.get() ? &e.made : nullptr;
  }
  // Reads back what this frame's get() calls drew, all at once, into textures of their own.
  void finish();
  // Whether shapes are drawn alike into a texture and directly (sprites always are).
  bool takesShapes() const { return shapes_; }

  void endFrame() {
    cache_.endFrame();
    ++frame_;
    madeLastFrame_ = madeThisFrame_;
    madeThisFrame_ = 0;
  }
  std::size_t size() const { return cache_.size(); }
  // How many textures the last finished frame made.
  int madeLastFrame() const { return madeLastFrame_; }

 private:
  static constexpr int kMaxSide = 4096;
  struct Entry {
    Prerendered made;
    std::uint64_t lastAsked = ~std::uint64_t{0} - 1;  // never
    bool tried = false;
  };
  // A transparent place for a look in this frame's scratch target, which it opens and switches
  // to on the first; false when the look does not fit beside those already placed.
  bool place(int width, int height, SDL_Rect& at);
  bool open();

  SDL_Renderer* renderer_;
  bool supported_ = false, shapes_ = false;
  std::uint64_t frame_ = 0;
  int madeThisFrame_ = 0, madeLastFrame_ = 0;
  SDL_Texture* target_ = nullptr;  // the target before the scratch
  // Drawn into, then read back, once a frame: reading back waits for the renderer, and a texture
  // that has been a target costs a software renderer a flush of its queued work each time it is
  // drawn from, so none is drawn from. Dropped after each frame that made something.
  Texture scratch_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // where the next look goes
  struct Pending {
    Entry* entry;
    SDL_Rect at;
  };
  std::vector<Pending> pending_;
  FrameCache<PrerenderKey, Entry> cache_{120, 512};
};

}  // namespace platform::sdl
