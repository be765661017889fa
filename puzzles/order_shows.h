#pragma once
// OrderShows: the order puzzle's taps as the player sees them. Badge k, on item k's picture,
// reads the step at which item k was last tapped since the last check ("1" to "4") and is hidden
// while item k has not been tapped, so the player sees the order given before pressing OK and
// sees it start over after a wrong one. It sits beside SelectInOrder on the level's panel.

#include <vector>

#include "engine/component.h"
#include "engine/registry.h"

namespace puzzles {

class OrderShows : public engine::Component {
 public:
  std::vector<engine::TextRef> badges;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<OrderShows>& type);
};

}  // namespace puzzles
