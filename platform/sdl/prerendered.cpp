#include "platform/sdl/prerendered.h"

#include <algorithm>
#include <string_view>

#include "engine/log.h"

namespace platform::sdl {

PrerenderCache::PrerenderCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  supported_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  // SDL's own software renderer stores a triangle drawn without blending at its edges' alpha,
  // not the alpha it would blend with, so a shape drawn into a texture there comes out darker
  // at its feathered edge.
  shapes_ = supported_ && std::string_view(info.name) != "software";
}

bool PrerenderCache::begin(int width, int height) {
  if (scratch_.width < width || scratch_.height < height) {
    const int w = std::max(width, scratch_.width), h = std::max(height, scratch_.height);
    scratch_ = {};
    scratch_.texture.reset(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!scratch_.texture) {
      engine::log().warn("A texture of {} x {} pixels to draw into could not be made: {}", w, h,
                         SDL_GetError());
      supported_ = false;
      return false;
    }
    scratch_.width = w;
    scratch_.height = h;
  }
  target_ = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, scratch_.get()) != 0) return false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  return true;
}

Texture PrerenderCache::end(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  const SDL_Rect area{0, 0, width, height};
  if (s &&
      SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
    engine::log().warn("What was drawn into a texture could not be read back: {}", SDL_GetError());
    SDL_FreeSurface(s);
    s = nullptr;
  }
  SDL_SetRenderTarget(renderer_, target_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Texture out = uploadSurface(renderer_, s);
  // Drawn only unturned at its own size on whole pixels.
  if (out.get()) SDL_SetTextureScaleMode(out.get(), SDL_ScaleModeNearest);
  return out;
}

}  // namespace platform::sdl
