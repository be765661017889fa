#include "puzzles/win_shows.h"

#include "core/game_control.h"

namespace puzzles {

void WinShows::onUpdate() {
  auto* gc = core::GameControl::instance.get();
  if (!gc || gc->answer != true) return;
  // An object in both lists ends up hidden, because `hide` is applied second.
  for (const auto& o : show) o.setShown(true);
  for (const auto& o : hide) o.setShown(false);
}

void WinShows::describe(engine::TypeBuilder<WinShows>& t) {
  t.field("show", &WinShows::show).field("hide", &WinShows::hide);
}

}  // namespace puzzles
