#pragma once
// Draws a planned frame (render/frame_plan.h) with SDL, and answers the planner's questions of
// size (render/measure.h) from the textures it draws. It decides nothing about what shows: only
// how each planned item is best drawn on SDL's renderer. Shapes and scaled sprites kept from one
// frame to the next are copied from textures rendered once (prerendered.h), the parts of them
// known opaque copied without blending or filled plainly; texts and sprites are rendered once at
// the camera's scale and only scaled and turned when drawn, so an animated object renders
// nothing anew; texts unturned at their own size sit on whole pixels; the frame's draw calls go
// out in an order that changes the renderer's state as seldom as it can (draw_batch.h).

#include <SDL2/SDL_render.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/draw_batch.h"
#include "backends/sdl/fonts.h"
#include "backends/sdl/prerendered.h"
#include "backends/sdl/shape_geometry.h"
#include "backends/sdl/sprite_cache.h"
#include "backends/sdl/text_cache.h"
#include "render/draw_list.h"
#include "render/frame_plan.h"
#include "render/measure.h"

namespace platform::sdl {

// Figures of the last frame drawn.
struct RenderStats {
  int textsRendered = 0;    // strings rendered anew
  int spritesRendered = 0;  // emoji rendered anew
  int prerendered = 0;      // shapes and scaled sprites rendered anew into textures of their own
  int objectsDrawn = 0;     // shown objects with something to draw, hidden or not
  std::size_t textsCached = 0;
  int itemsDrawn = 0;    // drawing commands drawn
  int itemsHidden = 0;   // off the canvas, under a later opaque part or taken in: not drawn
  int stateChanges = 0;  // runs of draw calls in one texture and blending (draw_batch.h)
  // The area drawn within the canvas (shapes' triangles, texture rectangles, the pieces of
  // opaque rectangles, and the clear where no opaque part drawn later covers it) over the
  // canvas's area: 1 is every pixel drawn once.
  double overdraw = 0;
};

class Painter final : public render::Measure {
 public:
  // `renderer` and `fonts` must outlive this object.
  Painter(SDL_Renderer* renderer, Fonts& fonts);

  render::TextBlock text(const render::DrawList& list, const render::DrawItem& d) override;
  bool sprite(std::string_view emoji, float& width, float& height) override;

  // Draws `plan`, made of `list`, into the whole output, or only inside the rectangles `only`
  // (which must not overlap) where the output keeps the pixels of the frame before, and ends the
  // caches' frame. Does not present. Sets the drawing figures of `stats` (all but objectsDrawn).
  void paint(const render::DrawList& list, const render::FramePlan& plan, RenderStats& stats,
             const std::vector<render::PixelRect>* only = nullptr);

 private:
  using Box = render::Box;
  using DrawItem = render::DrawItem;
  // Each returns the area it drew within the canvas, in pixels.
  // Draws the plan's items inside `limit_` (or everywhere without it); the area drawn.
  double paintItems(const render::FramePlan& plan, RenderStats& stats);
  // Cuts the drawing to `r` (everywhere when null), and to `limit_`.
  void clipTo(const SDL_Rect* r);
  float drawPieces(const render::FramePlan& plan, const render::PlannedItem& how, SDL_Color color);
  float drawShape(const DrawItem& d, const render::FramePlan& plan, const render::PlannedItem& how);
  float drawSprite(const DrawItem& d, const render::PlannedItem& how);
  float drawText(const DrawItem& d, const render::PlannedItem& how);
  float drawQuad(const DrawItem& d);
  // The texture a shape or sprite is copied from instead of drawn directly, and the rectangle
  // to copy it to; null when it is drawn directly. Asked for every item before drawing begins.
  const Texture* shapeTexture(const DrawItem& d, const render::PlannedItem& how, SDL_Rect& at);
  const Texture* spriteTexture(const DrawItem& d, const render::PlannedItem& how, SDL_Rect& at);
  // Queues a copy of `t` (of its `source` part, or all of it) to the frame's draw calls.
  void queueCopy(SDL_Texture* t, SDL_BlendMode blend, const SDL_Rect* source, const SDL_Rect& at);
  void queueCopy(SDL_Texture* t, SDL_BlendMode blend, const SDL_Rect* source, const SDL_FRect& dst,
                 float angle, SDL_RendererFlip flip, SDL_Color tint);
  // The texture of what was made, `at` narrowed from the look's rectangle to its inked part.
  const Texture* inkedPart(const Prerendered* made, SDL_Rect& at);
  // Copies all of a shape's texture `t` to `at`; what lies inside `opaque` (output pixels) without
  // blending, or, given the `fill` that is all the texture holds there, filled with it instead.
  void drawCopy(SDL_Texture* t, const SDL_Rect& at, const Box& opaque, const SDL_Color* fill);
  // The key of a text command, in a key kept for the purpose so no string is made per frame.
  const TextKey& textKey(const render::DrawList& list, const DrawItem& d);
  // The emoji of a sprite command, in a string kept for the purpose.
  const std::string& emojiOf(const DrawItem& d);
  float areaOnCanvas(float cx, float cy, float w, float h, float angle) const;
  float areaOnCanvas(const SDL_FRect& r) const;  // unturned

  SDL_Renderer* renderer_;
  TextCache texts_;
  SpriteCache sprites_;
  ShapeGeometryCache shapes_;
  PrerenderCache prerendered_;
  PrerenderKey probe_;
  const render::DrawList* list_ = nullptr;  // the list being painted
  Box canvas_;
  const SDL_Rect* limit_ = nullptr;  // the part of the output being drawn, when not all of it
  Box limitBox_;
  bool clippedAway_ = false;  // the cut leaves nothing to draw
  TextKey key_;
  std::string emoji_;
  std::vector<SDL_Vertex> vertices_;  // reused across shapes
  DrawBatch batch_;                   // the draw calls of the frame being drawn
  std::vector<SDL_Vertex> pieceVertices_;
  std::vector<int> pieceIndices_;
};

}  // namespace platform::sdl
