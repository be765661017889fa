#include "puzzles/when_shown.h"

#include "engine/object.h"

namespace puzzles {

void WhenShown::onUpdate() {
  const engine::Object* watched = when.get();
  if (!watched) return;
  const bool on = watched->shownInScene();
  for (auto& o : show) o.setShown(on);
  for (auto& o : hide) o.setShown(!on);
}

void WhenShown::describe(engine::TypeBuilder<WhenShown>& t) {
  t.field("when", &WhenShown::when).field("show", &WhenShown::show).field("hide", &WhenShown::hide);
}

}  // namespace puzzles
