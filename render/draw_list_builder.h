#pragma once
// Makes a frame's draw list (draw_list.h) from what the engine holds: the current scene, in
// scene order (which is drawing order, so later objects cover earlier ones), over the whole
// output as the engine's camera maps it. Per object, bottom to top: its shape (fill and outline,
// rounded corners), its emoji sprite, its text; an input field's text object also shows the
// placeholder and, while focused, the caret. Then what is drawn over the scene: the ad network's
// cards and banners (ad_layer.cpp), the engine's save notice (save_notice.cpp), the notice that
// asks for a sideways phone to be turned upright (turn_notice.cpp), and, over the whole output,
// a finger the mouse has pinned down.
//
// Where a new kind of drawable goes: an engine element becomes items in addObject (a new
// DrawItem::Kind only for something none of shape, sprite, text and quad can show); something
// drawn over the scene that is not an object is an add* part of its own file here, like the
// notices. Whatever it adds, the planner (frame_plan.h) already hides and folds by the item's
// kind, and the SDL painter (backends/sdl/painter.h) draws; a new kind needs a case in both, the
// planner's bounds of it and the painter's drawing of it.
//
// Rotation (about the view axis) and scale apply to an object's own drawing. On engine types
// only, so a headless test sees what is drawn.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "platform/ad_overlay.h"
#include "render/draw_list.h"
#include "render/measure.h"

namespace engine {
class Camera;
class Engine;
class Object;
}  // namespace engine

namespace render {

class DrawListBuilder {
 public:
  // Makes `out` anew for the engine's current frame; `shake` moves the scene by that many
  // pixels; `ads`, when given, is drawn over the scene; `pinned` marks a finger the mouse has
  // pinned down (window pixels, origin at the bottom left). `measure` gives the width of typed
  // text for its caret. Call between engine steps.
  void build(engine::Engine& engine, Measure& measure, DrawList& out, engine::Vec2 shake = {},
             const platform::AdOverlay* ads = nullptr,
             std::optional<engine::Vec2> pinned = std::nullopt);
  // Shown objects with something to draw in the last list built.
  int objectsDrawn() const { return objectsDrawn_; }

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
  void addDrawing(engine::Engine& engine, const engine::Object& o);  // its items, unclipped
  void addShape(const Placement& p, engine::ShapeKind kind, const engine::Color& fill, float radius,
                const engine::Color& line = {0, 0, 0, 0}, float lineWidth = 0);
  void addText(engine::Engine& engine, const engine::Object& o, const Placement& p);
  void addLabel(const Placement& p, std::string_view text, int pixelSize, std::uint32_t rgba,
                bool bold, engine::Align align, int wrapWidth);
  void addQuad(engine::Vec2 centre, float w, float h, float angle, Rgba c);
  void addPinnedFinger(engine::Vec2 screen);
  // The ad layer (ad_layer.cpp): cards and banners in the SDK's screen coordinates.
  void addAds(const platform::AdOverlay& ads, const engine::Camera& camera);
  // Over everything on a handheld screen held sideways (turn_notice.cpp).
  void addTurnNotice(const engine::Camera& camera);
  // Across the top of the safe area while progress is not being saved (save_notice.cpp).
  void addSaveNotice(const engine::Camera& camera, const std::string& notice);

  // Set for the length of build().
  DrawList* out_ = nullptr;
  Measure* measure_ = nullptr;
  float scale_ = 1;
  engine::Vec2 shake_;
  int outputHeight_ = 0;
  int objectsDrawn_ = 0;
  // Kept so a steady frame allocates nothing.
  std::vector<const engine::Object*> fieldTexts_;  // text objects of input fields, this frame
  std::vector<platform::BannerStrip> banners_;
  std::vector<platform::AdCard> cards_;
};

}  // namespace render
