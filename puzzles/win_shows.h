#pragma once
// WinShows: the world a level's win changes (night falls, the flowers revive, the baby wakes).
// While the verdict is true it shows `show` and hides `hide`; nothing turns them back, so the
// changed world stays under the success panel. It sits on its level's panel, whose frame steps
// run only while that level is on screen, so another level's win never reaches it.

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace puzzles {

class WinShows : public engine::Component {
 public:
  std::vector<engine::ObjectRef> show;
  std::vector<engine::ObjectRef> hide;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<WinShows>& type);
};

}  // namespace puzzles
