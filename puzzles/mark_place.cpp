#include "puzzles/mark_place.h"

#include "core/game_control.h"
#include "engine/object.h"

namespace puzzles {

void MarkPlace::onUpdate() {
  auto* gc = core::GameControl::instance.get();
  if (!gc) return;
  // A shown mark already tells the player something where it stands; moving it would make it jump.
  // A verdict not yet shown is a tap that has just put the mark under the finger, this frame.
  // Kept here for taps too, the marks never leave this place, so they never jump.
  if (!alsoForTaps &&
      (gc->mark.shownInScene() || gc->cross.shownInScene() || gc->answer.has_value()))
    return;
  const engine::Vec3 at = object().worldPosition();
  for (const auto* ref : {&gc->mark, &gc->cross}) {
    if (auto* m = ref->get()) m->setWorldPosition({at.x, at.y, m->worldPosition().z});
  }
}

void MarkPlace::describe(engine::TypeBuilder<MarkPlace>& type) {
  type.field("alsoForTaps", &MarkPlace::alsoForTaps);
}

}  // namespace puzzles
