#include "puzzles/press_shows.h"

#include "core/game_control.h"

namespace puzzles {

void PressShows::onUpdate() {
  auto* gc = core::GameControl::instance.get();
  if (!gc) return;
  const bool held = button == 2 ? gc->button2 : gc->button1;
  for (auto& o : show) o.setShown(held);
  for (auto& o : hide) o.setShown(!held);
}

void PressShows::describe(engine::TypeBuilder<PressShows>& t) {
  t.field("button", &PressShows::button)
      .field("show", &PressShows::show)
      .field("hide", &PressShows::hide);
}

}  // namespace puzzles
