#include "puzzles/hold_shows.h"

#include "core/game_control.h"

namespace puzzles {

namespace {
// The count at which the controller's hold timer completes.
constexpr long long kHoldFrames = 100;
}  // namespace

void HoldShows::onUpdate() {
  auto* gc = core::GameControl::instance.get();
  if (!gc) return;
  const auto n = static_cast<long long>(steps.size());
  for (long long k = 0; k < n; ++k)
    steps[static_cast<std::size_t>(k)].setShown(gc->PressTime * n > k * kHoldFrames);
}

void HoldShows::describe(engine::TypeBuilder<HoldShows>& t) {
  t.field("steps", &HoldShows::steps);
}

}  // namespace puzzles
