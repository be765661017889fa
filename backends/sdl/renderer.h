#pragma once
// Draws what the engine holds: the current scene, in scene order (which is drawing order, so
// later objects cover earlier ones), over the whole output as the engine's camera maps it. Per
// object, bottom to top: its shape (fill and outline, rounded corners), its emoji sprite, its
// text; an input field's text object also shows the placeholder and, while focused, the caret.
//
// Rotation (about the view axis) and scale apply to an object's own drawing; text and sprites
// are rendered once at the camera's scale and only scaled and turned when drawn, so an animated
// object renders nothing anew.
//
// A frame is prepared first, as a list of drawing commands (draw_list.h), then drawn: the frame
// loop draws and presents only a frame whose list differs from the one last drawn. Nothing under
// an opaque layer that covers the whole canvas is drawn, nor anything wholly off the canvas or
// wholly under an opaque part of a later item (occlusion.h); an opaque rectangle (a background,
// a bar) is drawn only in the strips that later opaque parts leave uncovered, and a see-through
// shape laid exactly over an opaque one is taken into the colours of what it covers. The output
// is cleared to what covers the canvas (a plain opaque rectangle, or the canvas fill) instead of
// drawing it. Shapes and scaled sprites kept from one frame to the next are copied from textures
// rendered once (prerendered.h); texts unturned at their own size sit on whole pixels.

#include <SDL2/SDL_render.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/draw_batch.h"
#include "backends/sdl/draw_list.h"
#include "backends/sdl/fonts.h"
#include "backends/sdl/occlusion.h"
#include "backends/sdl/prerendered.h"
#include "backends/sdl/shape_geometry.h"
#include "backends/sdl/sprite_cache.h"
#include "backends/sdl/text_cache.h"
#include "engine/math.h"

namespace engine {
class Camera;
class Engine;
class Object;
}  // namespace engine
#include "platform/ad_overlay.h"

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

// The colour behind the scene, where no backdrop covers the window.
inline constexpr SDL_Color kCanvasColor{246, 243, 238, 255};

class SceneRenderer {
 public:
  // `renderer` and `fonts` must outlive this object. The output size must be what the engine's
  // camera was last given (Engine::setWindowSize).
  SceneRenderer(SDL_Renderer* renderer, Fonts& fonts);

  // Prepares one frame; `shake` moves the scene by that many pixels. The ad
  // network's cards and banners, when given, are drawn over the scene, the engine's save notice
  // over them, and the notice that asks for a sideways phone to be turned upright over all;
  // `pinned` marks a finger the mouse has pinned down (window pixels, origin at the bottom left),
  // so the player sees what still holds, over everything. Returns whether the frame differs from
  // the one last drawn (always true before the first). Draws nothing. Call between engine steps.
  bool prepare(engine::Engine& engine, engine::Vec2 shake = {},
               const platform::AdOverlay* ads = nullptr,
               std::optional<engine::Vec2> pinned = std::nullopt);
  // Draws the prepared frame into the whole output. Does not present.
  void drawPrepared();
  // Both, for a frame drawn whatever came before.
  void draw(engine::Engine& engine, engine::Vec2 shake = {},
            const platform::AdOverlay* ads = nullptr) {
    prepare(engine, shake, ads);
    drawPrepared();
  }
  const RenderStats& stats() const { return stats_; }

 private:
  struct Placement {
    engine::Vec2 centre;
    float width = 0, height = 0;   // the rectangle, the object's scale included
    float scaleX = 1, scaleY = 1;  // the object's own world scale, unsigned
    float angle = 0;               // degrees clockwise on screen
    bool flipX = false, flipY = false;
  };
  static DrawItem itemAt(DrawItem::Kind kind, const Placement& p);
  void addObject(engine::Engine& engine, const engine::Object& o);
  void addShape(const Placement& p, engine::ShapeKind kind, const engine::Color& fill, float radius,
                const engine::Color& line = {0, 0, 0, 0}, float lineWidth = 0);
  void addText(engine::Engine& engine, const engine::Object& o, const Placement& p);
  void addLabel(const Placement& p, std::string_view text, int pixelSize, std::uint32_t rgba,
                bool bold, engine::Align align, int wrapWidth);
  void addQuad(engine::Vec2 centre, float w, float h, float angle, SDL_Color c);
  void addPinnedFinger(engine::Vec2 screen);
  // The ad layer (ad_layer.cpp): cards and banners in the SDK's screen coordinates.
  void addAds(const platform::AdOverlay& ads, const engine::Camera& camera);
  // Over everything on a handheld screen held sideways (turn_notice.cpp).
  void addTurnNotice(const engine::Camera& camera);
  // Across the top of the safe area while progress is not being saved (save_notice.cpp).
  void addSaveNotice(const engine::Camera& camera, const std::string& notice);

  // How an item of the prepared frame is drawn.
  struct Planned {
    Box bounds;           // on the canvas; empty when wholly off it
    bool hidden = false;  // under a later opaque part, or taken into what it lies over
    bool split = false;   // an opaque rectangle drawn only in pieces_[piecesBegin, piecesEnd)
    int piecesBegin = 0, piecesEnd = 0;
  };
  // Fills work_ and planned_ for the items from `first`, and holes_ with the canvas's opaque
  // parts.
  void plan(int first);
  Box boundsOnCanvas(const DrawItem& d, const Box& canvas);
  bool spriteSize(const DrawItem& d, float& w, float& h);
  // The text of a text command and where its inked part goes, or null when it shows nothing.
  const TextTexture* textPlace(const DrawItem& d, SDL_FRect& at);
  // Each returns the area it drew within the canvas, in pixels.
  float drawPieces(int begin, int end, SDL_Color color);
  // The part of the canvas where the clear's colour shows, in pixels.
  double clearedAreaShown(const SDL_Rect& canvas);
  float drawShape(const DrawItem& d, const Planned& how);
  float drawSprite(const DrawItem& d);
  float drawText(const DrawItem& d);
  float drawQuad(const DrawItem& d);
  // The texture a shape or sprite is copied from instead of drawn directly, and the rectangle
  // to copy it to; null when it is drawn directly. Asked for every item before drawing begins.
  const Texture* shapeTexture(const DrawItem& d, const Planned& how, SDL_Rect& at);
  const Texture* spriteTexture(const DrawItem& d, float w, float h, SDL_Rect& at);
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
  const TextKey& textKey(const DrawItem& d);
  float areaOnCanvas(float cx, float cy, float w, float h, float angle) const;
  float areaOnCanvas(const SDL_FRect& r) const;  // unturned

  SDL_Renderer* renderer_;
  TextCache texts_;
  SpriteCache sprites_;
  ShapeGeometryCache shapes_;
  PrerenderCache prerendered_;
  PrerenderKey probe_;
  RenderStats stats_;
  float scale_ = 1;
  engine::Vec2 shake_;
  int outputHeight_ = 0;
  std::vector<const engine::Object*> fieldTexts_;  // text objects of input fields, this frame
  DrawList next_;                                  // the frame prepared
  DrawList drawn_;                                 // the frame last drawn
  bool drawnAny_ = false;
  TextKey key_;
  std::vector<BannerStrip> banners_;  // the ad layer's, kept so a steady frame allocates nothing
  std::vector<AdCard> cards_;
  std::string emoji_;
  std::vector<SDL_Vertex> vertices_;  // reused across shapes
  DrawBatch batch_;                   // the draw calls of the frame being drawn
  // The frame's plan, kept so a steady frame allocates nothing.
  std::vector<DrawItem> work_;  // the prepared items, some in the colours of a layer left out
  std::vector<Planned> planned_;
  std::vector<Box> holes_;      // the opaque parts of the items planned so far (top down)
  std::vector<Box> holeCells_;  // the same, on pixel edges
  std::vector<Box> pieces_, scratch_, overlapping_;
  std::size_t holesOverFirst_ = 0;  // holeCells_ of the items above the first one drawn
  std::vector<int> taken_;
  std::vector<SDL_Vertex> pieceVertices_;
  std::vector<int> pieceIndices_;
};

}  // namespace platform::sdl
