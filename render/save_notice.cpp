// The notice across the top of the safe area while progress is not being saved
// (Engine::saveNotice): a dark bar with the words, over the scene and the ads, so that a player
// whose play is not kept knows it while playing, not only at quit. Sized by the canvas scale, as
// the scene's own texts are, and kept within a phone's width on a wide window.

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "render/draw_list_builder.h"

namespace render {

void DrawListBuilder::addSaveNotice(const engine::Camera& cam, const std::string& notice) {
  const float w = static_cast<float>(cam.windowWidth());
  const float unit = cam.scale();
  const float width = std::min(w, engine::kCanvasWidth * unit) - 16 * unit;
  const int pixels = std::max(1, static_cast<int>(std::lround(24 * unit)));
  // Room for three lines: a path in the reason can be long.
  const float height = 3 * 1.3f * static_cast<float>(pixels) + 16 * unit;
  Placement bar;
  bar.centre = {w / 2, cam.safeInsets().top + 8 * unit + height / 2};
  bar.width = width;
  bar.height = height;
  addShape(bar, engine::ShapeKind::Rect, {0.545f, 0.114f, 0.125f, 0.94f}, 12 * unit);
  Placement words = bar;
  words.width = width - 24 * unit;
  addLabel(words, notice, pixels, 0xffffffff, true, engine::Align::Center,
           static_cast<int>(std::lround(words.width)));
}

}  // namespace render
