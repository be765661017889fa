#pragma once
// MenuScript: the level-select menu. Its start step takes the locks off the levels reached and
// ticks them; each of its 120 level buttons (Level1 ... Level120) stores its level and opens the
// game scene; every frame step writes its copy of the highest level reached back to the store.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace menus {

class MenuScript : public engine::Component {
 public:
  static constexpr std::int32_t kLevels = 120;

  std::vector<engine::ObjectRef> levelLock;
  std::vector<engine::ObjectRef> checkBox;
  std::int32_t highestLevel = 0;

  void onStart() override;
  void onUpdate() override;
  // What level button N does; bound as the operation "LevelN".
  void Level(std::int32_t n);

  static void describe(engine::TypeBuilder<MenuScript>& type);
};

}  // namespace menus
