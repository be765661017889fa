#include "backends/sdl/renderer.h"

#include <utility>

namespace platform::sdl {

bool SceneRenderer::prepare(engine::Engine& engine, engine::Vec2 shake,
                            const platform::AdOverlay* ads, std::optional<engine::Vec2> pinned) {
  builder_.build(engine, painter_, next_, shake, ads, pinned);
  stats_.objectsDrawn = builder_.objectsDrawn();
  return !drawnAny_ || !(next_ == drawn_);
}

void SceneRenderer::drawPrepared(bool whole) {
  planner_.plan(next_, painter_, plan_);
  if (!keepsPixels_ || whole || !drawnAny_) {
    damage_ = &damageFinder_.whole(next_);
    painter_.paint(next_, plan_, stats_);
  } else {
    damage_ = &damageFinder_.find(drawn_, drawnPlan_, next_, plan_);
    // The output already shows this frame; the figures stay those of the drawing that made it.
    if (damage_->empty()) return;
    const bool all =
        damage_->size() == 1 &&
        (*damage_)[0] == render::PixelRect{0, 0, next_.outputWidth(), next_.outputHeight()};
    painter_.paint(next_, plan_, stats_, all ? nullptr : damage_);
  }
  std::swap(next_, drawn_);
  std::swap(plan_, drawnPlan_);
  drawnAny_ = true;
}

}  // namespace platform::sdl
