#include "puzzles/register.h"

#include "core/game_control.h"
#include "engine/registry.h"
#include "puzzles/colour_taps.h"
#include "puzzles/count_floor.h"
#include "puzzles/count_shows.h"
#include "puzzles/counting.h"
#include "puzzles/held_buttons.h"
#include "puzzles/hold_shows.h"
#include "puzzles/mark_place.h"
#include "puzzles/order_shows.h"
#include "puzzles/press_shows.h"
#include "puzzles/select_in_order.h"
#include "puzzles/typed_answers.h"
#include "puzzles/when_shown.h"
#include "puzzles/win_shows.h"

namespace puzzles {

namespace {

using core::GameControl;

void registerGameControlOperations(engine::Registry& registry) {
  auto gc = registry.extend<GameControl>("GameControl");
  gc.op("Increment", Increment)
      .op("Decrement", Decrement)
      .op("Clear", Clear)
      .op("Count1", Count1)
      .op("Count5", Count5)
      .op("Level18", Level18)
      .op("Level42", Level42)
      .op("RedCount", RedCount)
      .op("BlueCount", BlueCount)
      .op("RedTrapezoidLv61", RedTrapezoidLv61)
      .op("BlueTrapezoidLv61", BlueTrapezoidLv61)
      .op("Button1Press", Button1Press)
      .op("Button1Stop", Button1Stop)
      .op("Button2Press", Button2Press)
      .op("Button2Stop", Button2Stop)
      .op("OnButtonpress", OnButtonpress)
      .op("OnButtonStop", OnButtonStop);
  // The closure copies the target out of the row, so it does not depend on how long the row lives.
  for (const CountCheck& check : countChecks())
    gc.op(std::string(check.operation),
          [target = check.target](GameControl& c) { judgeCount(c, target); });
  // This closure keeps a reference to its row instead, which holds because typedAnswers() returns
  // a static const table.
  for (const TypedAnswer& row : typedAnswers())
    gc.op(operationName(row), [&row](GameControl& c) { checkTypedAnswer(c, row); });
}

}  // namespace

void registerTypes(engine::Registry& registry) {
  registerGameControlOperations(registry);
  registry.define<SelectInOrder>("SelectInOrder");
  registry.define<WinShows>("WinShows");
  registry.define<CountShows>("CountShows");
  registry.define<HoldShows>("HoldShows");
  registry.define<CountFloor>("CountFloor");
  registry.define<PressShows>("PressShows");
  registry.define<WhenShown>("WhenShown");
  registry.define<OrderShows>("OrderShows");
  registry.define<MarkPlace>("MarkPlace");
}

}  // namespace puzzles
