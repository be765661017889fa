#pragma once
// HoldShows: a press-and-hold the player sees fill up (the sheep stirs more the longer the nose
// is held). The hold timer counts to 100 frames; of `steps`, step k is shown while the timer
// stands above k hundredths of that times the number of steps, so all are shown once it has
// run through and none before the first held frame. It follows the timer down too, when a
// rule starts it over. It sits on its level's panel and acts only while that level is on screen.

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace puzzles {

class HoldShows : public engine::Component {
 public:
  std::vector<engine::ObjectRef> steps;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<HoldShows>& type);
};

}  // namespace puzzles
