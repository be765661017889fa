#include "puzzles/count_floor.h"

#include "core/game_control.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace puzzles {

namespace {
constexpr float kFaded = 0.35f;

engine::Color faded(engine::Color c, bool live) {
  if (!live) c.a *= kFaded;
  return c;
}
}  // namespace

void CountFloor::onStart() {
  engine::Object& o = object();
  if (o.image) image_ = o.image->color;
  if (o.text) text_ = o.text->color;
}

void CountFloor::onUpdate() {
  auto* gc = core::GameControl::instance.get();
  if (!gc) return;
  if (gc->count < 0) gc->count = 0;
  const bool live = gc->count > 0;
  engine::Object& o = object();
  if (o.button) o.button->interactable = live;
  if (o.image && image_) o.image->color = faded(*image_, live);
  if (o.text && text_) o.text->color = faded(*text_, live);
}

void CountFloor::describe(engine::TypeBuilder<CountFloor>&) {}

}  // namespace puzzles
