#include "puzzles/count_shows.h"

#include "core/game_control.h"

namespace puzzles {

void CountShows::onUpdate() {
  auto* gc = core::GameControl::instance.get();
  if (!gc) return;
  // Compared as signed values, so a count of -1 hides every step.
  for (std::size_t k = 0; k < steps.size(); ++k)
    steps[k].setShown(static_cast<long long>(gc->count) > static_cast<long long>(k));
}

void CountShows::describe(engine::TypeBuilder<CountShows>& t) {
  t.field("steps", &CountShows::steps);
}

}  // namespace puzzles
