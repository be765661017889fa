#pragma once
// CountShows: a tap count that the player sees grow (more rain with each tap on the cloud).
// Step k of `steps` is shown while the controller's `count` is above k and hidden otherwise, so
// the picture follows the count down too when a rule starts it over. It sits on its level's
// panel and acts only while that level is on screen.

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace puzzles {

class CountShows : public engine::Component {
 public:
  std::vector<engine::ObjectRef> steps;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<CountShows>& type);
};

}  // namespace puzzles
