#pragma once
// CountFloor: the minus button of a counter the player sets. While the controller's `count`
// stands at 0 or below, the button takes no press and is drawn faded, so the count a player
// sets never goes below 0; a count that got there some other way is put back to 0. The minus
// operation itself still subtracts as the rules say: the floor is the button's. It sits on the
// button and acts only while its level is on screen.

#include <optional>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace puzzles {

class CountFloor : public engine::Component {
 public:
  void onStart() override;
  void onUpdate() override;

  static void describe(engine::TypeBuilder<CountFloor>& type);

 private:
  // The button's own colours, to fade from and return to.
  std::optional<engine::Color> image_, text_;
};

}  // namespace puzzles
