#pragma once
// HomeControl: the home scene opens on the home screen, or on the level-select menu when the
// game scene's back button led here; the home music follows the "Music" switch on every frame;
// the back key quits.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace menus {

class HomeControl : public engine::Component {
 public:
  engine::ObjectRef Music;
  engine::ObjectRef Home;
  engine::ObjectRef LevelsMenu;
  engine::ObjectRef BackBar;

  void onStart() override;
  void onUpdate() override;

  static void describe(engine::TypeBuilder<HomeControl>& type);
};

}  // namespace menus
