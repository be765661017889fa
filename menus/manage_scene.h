#pragma once
// ManageScene: the game scene's back button, which returns to the home scene and asks it to
// open on the level-select menu.

#include "engine/component.h"
#include "engine/registry.h"

namespace menus {

class ManageScene : public engine::Component {
 public:
  void BackButton();

  static void describe(engine::TypeBuilder<ManageScene>& type);
};

}  // namespace menus
