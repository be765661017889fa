#include "backends/sdl/renderer.h"

#include <utility>

namespace platform::sdl {

bool SceneRenderer::prepare(engine::Engine& engine, engine::Vec2 shake,
                            const platform::AdOverlay* ads, std::optional<engine::Vec2> pinned) {
  builder_.build(engine, painter_, next_, shake, ads, pinned);
  stats_.objectsDrawn = builder_.objectsDrawn();
  return !drawnAny_ || !(next_ == drawn_);
}

void SceneRenderer::drawPrepared() {
  planner_.plan(next_, painter_, plan_);
  painter_.paint(next_, plan_, stats_);
  std::swap(next_, drawn_);
  drawnAny_ = true;
}

}  // namespace platform::sdl
