#pragma once
// Draws what the engine holds, in three stages: the builder makes the frame's draw list from the
// engine (render/draw_list_builder.h), the planner decides what of it must be drawn and how
// (render/frame_plan.h: what is hidden, strips, colour folding, the clear), and the painter draws
// the plan with SDL (painter.h). The first two are on engine types and tested headless; the
// painter only draws. Where a new kind of drawable goes: render/draw_list_builder.h.
//
// The frame loop draws and presents only a frame whose list differs from the one last drawn.
// Where the output keeps its pixels from one frame to the next (a window's surface drawn in
// software), only the part that differs is drawn again (render/damage.h) and presented.

#include <SDL2/SDL_render.h>

#include <optional>

#include "backends/sdl/fonts.h"
#include "backends/sdl/painter.h"
#include "backends/sdl/sdl_color.h"
#include "engine/math.h"
#include "platform/ad_overlay.h"
#include "render/damage.h"
#include "render/draw_list.h"
#include "render/draw_list_builder.h"
#include "render/frame_plan.h"

namespace engine {
class Engine;
}  // namespace engine

namespace platform::sdl {

// The colour behind the scene, where no backdrop covers the window.
inline constexpr SDL_Color kCanvasColor{render::kCanvasColor.r, render::kCanvasColor.g,
                                        render::kCanvasColor.b, render::kCanvasColor.a};

class SceneRenderer {
 public:
  // `renderer` and `fonts` must outlive this object. The output size must be what the engine's
  // camera was last given (Engine::setWindowSize). `keepsPixels`: the output holds what was
  // last drawn into it when the next frame begins, so a frame need only draw what differs.
  SceneRenderer(SDL_Renderer* renderer, Fonts& fonts, bool keepsPixels = false)
      : painter_(renderer, fonts), keepsPixels_(keepsPixels) {}

  // Prepares one frame; `shake` moves the scene by that many pixels. The ad
  // network's cards and banners, when given, are drawn over the scene, the engine's save notice
  // over them, and the notice that asks for a sideways phone to be turned upright over all;
  // `pinned` marks a finger the mouse has pinned down (window pixels, origin at the bottom left),
  // so the player sees what still holds, over everything. Returns whether the frame differs from
  // the one last drawn (always true before the first). Draws nothing. Call between engine steps.
  bool prepare(engine::Engine& engine, engine::Vec2 shake = {},
               const platform::AdOverlay* ads = nullptr,
               std::optional<engine::Vec2> pinned = std::nullopt);
  // Draws the prepared frame: into the whole output, or, where the output keeps its pixels and
  // `whole` is false, only where it differs from the frame last drawn. Does not present.
  void drawPrepared(bool whole = true);
  // The part of the output the last draw changed, to be presented: all of it after a whole draw.
  const std::vector<render::PixelRect>& damage() const { return *damage_; }
  // Both, for a frame drawn whatever came before.
  void draw(engine::Engine& engine, engine::Vec2 shake = {},
            const platform::AdOverlay* ads = nullptr) {
    prepare(engine, shake, ads);
    drawPrepared();
  }
  const RenderStats& stats() const { return stats_; }

 private:
  render::DrawListBuilder builder_;
  render::FramePlanner planner_;
  Painter painter_;
  RenderStats stats_;
  render::DrawList next_;   // the frame prepared
  render::DrawList drawn_;  // the frame last drawn
  bool drawnAny_ = false;
  render::FramePlan plan_;       // kept so a steady frame allocates nothing
  render::FramePlan drawnPlan_;  // drawn_'s
  bool keepsPixels_ = false;
  render::DamageFinder damageFinder_;
  const std::vector<render::PixelRect>* damage_ = &damageFinder_.whole(drawn_);
};

}  // namespace platform::sdl
