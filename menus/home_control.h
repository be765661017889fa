#pragma once
// HomeControl: the home scene opens on the home screen, or on the level-select menu when the
// game scene's back button led here; the home music follows the "Music" switch on every frame;
// the back key closes the open dialog (the settings panel, the daily gift), and with none open
// quits.

#include <vector>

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
  // The dialogs the back key closes before it quits, listed bottom first: of those open, the
  // last listed closes first.
  std::vector<engine::ObjectRef> Dialogs;

  void onStart() override;
  void onUpdate() override;

  static void describe(engine::TypeBuilder<HomeControl>& type);
};

}  // namespace menus
