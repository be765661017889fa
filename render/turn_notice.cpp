// The notice over a handheld screen held sideways (Engine::asksToTurnUpright): the game under a
// shade, a phone standing upright, and the words. Sized by the window, not the canvas, which is
// small on a sideways screen.

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "render/draw_list_builder.h"

namespace render {

void DrawListBuilder::addTurnNotice(const engine::Camera& cam) {
  const float w = static_cast<float>(cam.windowWidth()), h = static_cast<float>(cam.windowHeight());
  const float unit = std::min(w, h) / 100;
  Placement whole;
  whole.centre = {w / 2, h / 2};
  whole.width = w;
  whole.height = h;
  addShape(whole, engine::ShapeKind::Rect, {0.106f, 0.118f, 0.235f, 0.94f}, 0);
  Placement phone;
  phone.centre = {w / 2, h / 2 - 14 * unit};
  phone.width = 22 * unit;
  phone.height = 38 * unit;
  addShape(phone, engine::ShapeKind::Rect, {1, 0.82f, 0.4f, 1}, 4 * unit, {1, 1, 1, 1},
           1.5f * unit);
  Placement screen = phone;
  screen.width -= 6 * unit;
  screen.height -= 10 * unit;
  addShape(screen, engine::ShapeKind::Rect, {1, 0.965f, 0.898f, 1}, 1.5f * unit);
  Placement words;
  words.centre = {w / 2, h / 2 + 18 * unit};
  words.width = w * 0.9f;
  words.height = 14 * unit;
  addLabel(words, "Turn your phone upright", std::max(1, static_cast<int>(std::lround(9 * unit))),
           0xffffffff, true, engine::Align::Center, static_cast<int>(std::lround(words.width)));
}

}  // namespace render
