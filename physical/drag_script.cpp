#include "physical/drag_script.h"

#include "core/game_control.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace physical {

void DragScript::onDrag() {
  // Only a true verdict freezes the pieces; with the cross showing they still move.
  if (auto* gc = core::GameControl::instance.get(); gc && gc->answer == true) return;
  // The finger that holds this piece: with two fingers down each piece follows its own.
  const engine::Input& input = engine().input();
  engine::Vec2 p = input.pointerPosition();
  if (auto finger = engine().ui().draggingFinger(object()))
    p = input.fingerPosition(*finger).value_or(p);
  object().setWorldPosition(engine().camera().screenToWorld({p.x, p.y, Distance}));
}

void DragScript::describe(engine::TypeBuilder<DragScript>& t) {
  t.field("Distance", &DragScript::Distance);
}

}  // namespace physical
