#include "physical/change_color.h"

#include "core/game_control.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace physical {

void ChangeColor::paint(engine::Color c) const {
  Canvasimage.setColor(c);
  Treeimage.setColor(c);
  Backimage.setColor(c);
}

void ChangeColor::onUpdate() {
  if (engine().store().get(core::keys::kLevel) != 8) {
    paint(engine::Color{1, 1, 1, 1});
    return;
  }
  engine::log().trace("level is 8");
  auto* gc = core::GameControl::instance.get();
  if (!gc || !gc->Collision) return;
  engine::log().trace("Collision Done h");
  paint(NewColor);
  engine::log().trace("Color Is dull");
}

void ChangeColor::describe(engine::TypeBuilder<ChangeColor>& t) {
  t.field("Canvasimage", &ChangeColor::Canvasimage)
      .field("Treeimage", &ChangeColor::Treeimage)
      .field("Backimage", &ChangeColor::Backimage)
      .field("NewColor", &ChangeColor::NewColor);
}

}  // namespace physical
