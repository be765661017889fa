#pragma once
// PressShows: one of the two buttons that are held together, answering while it is held alone
// (the wire end sparks, the hand reaches), so a player holding one sees that the other is
// wanted too. `button` is 1 or 2, the controller's held-button flag it follows; `show` is shown
// and `hide` hidden while that flag is up, and turned back when it drops. It sits on its level's
// panel and acts only while that level is on screen.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace puzzles {

class PressShows : public engine::Component {
 public:
  std::int32_t button = 1;
  std::vector<engine::ObjectRef> show;
  std::vector<engine::ObjectRef> hide;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<PressShows>& type);
};

}  // namespace puzzles
