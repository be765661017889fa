#pragma once
// WhenShown: a part of the picture that follows another one (the apple peeking from the leaves
// is gone once the shake has brought it down). While `when` is shown in the scene, `show` is
// shown and `hide` hidden; while it is not, they are turned back. It sits on its level's panel
// and acts only while that level is on screen.

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace puzzles {

class WhenShown : public engine::Component {
 public:
  engine::ObjectRef when;
  std::vector<engine::ObjectRef> show;
  std::vector<engine::ObjectRef> hide;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<WhenShown>& type);
};

}  // namespace puzzles
