#include "core/level_label_tap.h"

#include <algorithm>

#include "core/level_control.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/screen_layout.h"
#include "engine/widgets.h"

namespace core {

engine::Object* LevelLabelTap::currentTap() const {
  auto* levels = scene().findComponent<LevelControl>();
  if (!levels) return nullptr;
  // Clamp before the cast: a level of -1 would otherwise wrap to a huge index instead of reading
  // as 0.
  auto level = static_cast<std::size_t>(std::max(levels->currentLevel(), 0));
  if (level >= levels->Levels.size()) return nullptr;
  engine::Object* panel = levels->Levels[level].get();
  return panel ? panel->findChild(kChildName) : nullptr;
}

void LevelLabelTap::Tap() {
  engine::Object* tap = currentTap();
  if (!tap || !tap->shown() || !tap->button || !tap->button->interactable) return;
  // Copy: a binding may change the button's own bindings.
  engine::invokeAll(std::vector<engine::Binding>(tap->button->click));
}

void LevelLabelTap::onUpdate() {
  engine::Object* shown = overlay.get();
  if (!shown) return;
  engine::Object* tap = currentTap();
  if (!tap || !tap->shown() || !tap->image) {
    shown->setShown(false);
    return;
  }
  shown->image = tap->image;
  // A drawing only: presses go through to the label, which forwards them.
  shown->image->blocksPointer = false;
  shown->size = tap->size;
  shown->transform.rotation = tap->transform.rotation;
  shown->transform.scale = tap->transform.scale;
  // The panel's child is placed on the label as the reference canvas has it; the drawing goes
  // where the screen layout takes the label, whether or not the child is anchored with it.
  engine::Vec2 label = engine::layoutOffset(object()), own = engine::layoutOffset(*tap);
  engine::Vec2 moved{label.x - own.x, label.y - own.y};
  engine::Vec3 at = tap->worldPosition();
  shown->setWorldPosition({at.x + moved.x, at.y + moved.y, at.z});
  shown->setShown(true);
}

void LevelLabelTap::describe(engine::TypeBuilder<LevelLabelTap>& t) {
  t.field("overlay", &LevelLabelTap::overlay).op("Tap", &LevelLabelTap::Tap);
}

}  // namespace core
