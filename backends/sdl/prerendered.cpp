#include "backends/sdl/prerendered.h"

#include <algorithm>
#include <string_view>

#include "engine/log.h"

namespace platform::sdl {

namespace {

// Room for a screen's worth of new looks on most outputs. A look that does not fit beside this
// frame's is made in a later frame; one larger than this (a panel over most of a big window) is
// drawn directly.
constexpr int kScratchSide = 1024;

}  // namespace

PrerenderCache::PrerenderCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  supported_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  // SDL's own software renderer stores a triangle drawn without blending at its edges' alpha,
  // not the alpha it would blend with, so a shape drawn into a texture there comes out darker
  // at its feathered edge.
  shapes_ = supported_ && std::string_view(info.name) != "software";
}

bool PrerenderCache::open() {
  int side = kScratchSide;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
      info.max_texture_height > 0)
    side = std::min({side, info.max_texture_width, info.max_texture_height});
  scratch_.texture.reset(
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, side, side));
  if (!scratch_.texture) {
    engine::log().warn("A texture of {} x {} pixels to draw into could not be made: {}", side, side,
                       SDL_GetError());
    supported_ = false;
    return false;
  }
  scratch_.width = scratch_.height = side;
  target_ = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, scratch_.get()) != 0) {
    scratch_ = {};
    supported_ = false;
    return false;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  return true;
}

bool PrerenderCache::place(int width, int height, SDL_Rect& at) {
  if (!scratch_.get() && !open()) return false;
  // Shelves, left to right, then down; a pixel apart so nothing bleeds across.
  if (shelfX_ + width > scratch_.width) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (width > scratch_.width || shelfY_ + height > scratch_.height) return false;
  at = {shelfX_, shelfY_, width, height};
  shelfX_ += width + 1;
  shelfHeight_ = std::max(shelfHeight_, height);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer_, &at);
  return true;
}

void PrerenderCache::finish() {
  if (!scratch_.get()) return;
  SDL_Rect area{0, 0, 1, 1};  // what the looks were drawn in
  for (const Pending& p : pending_) {
    area.w = std::max(area.w, p.at.x + p.at.w);
    area.h = std::max(area.h, p.at.y + p.at.h);
  }
  SDL_Surface* all =
      SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (all && SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, all->pixels,
                                  all->pitch) != 0) {
    engine::log().warn("What was drawn into a texture could not be read back: {}", SDL_GetError());
    SDL_FreeSurface(all);
    all = nullptr;
  }
  SDL_SetRenderTarget(renderer_, target_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const Pending& p : pending_) {
    if (!all) break;
    // Its inked part of what was read back, as a texture of its own. A look with no ink at all
    // keeps its whole rectangle, so it is still known made.
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<Uint8*>(all->pixels) + p.at.y * all->pitch + p.at.x * 4, p.at.w, p.at.h, 32,
        all->pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!part) continue;
    SDL_Rect ink = inkedBounds(part);
    if (ink.w <= 0 || ink.h <= 0) ink = {0, 0, p.at.w, p.at.h};
    p.entry->made.texture = uploadPart(renderer_, part, ink);
    p.entry->made.ink = ink;
    SDL_FreeSurface(part);
    // Drawn only unturned at its own size on whole pixels.
    if (p.entry->made.texture.get())
      SDL_SetTextureScaleMode(p.entry->made.texture.get(), SDL_ScaleModeNearest);
  }
  if (all) SDL_FreeSurface(all);
  pending_.clear();
  scratch_ = {};
}

}  // namespace platform::sdl
