#pragma once
// LevelControl: shows the panel of the current level and moves on to the next one, by the
// success panel's next button or by a skip that costs two tips.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace core {

class LevelControl : public engine::Component {
 public:
  static constexpr std::int32_t kSkipCost = 2;

  std::vector<engine::ObjectRef> Levels;
  engine::TextRef levelText;
  std::int32_t tipsLeft = 0;
  std::int32_t highestLevel = 0;
  engine::ObjectRef insufficient;
  engine::ObjectRef PassedAll;

  void onStart() override;
  void onUpdate() override;

  void next();
  void Pass();
  void ManageLevels(std::int32_t start);

  std::int32_t currentLevel() const { return level; }
  static void describe(engine::TypeBuilder<LevelControl>& type);

 private:
  void startGrant();
  void moveTo(std::int32_t newLevel);
  std::int32_t lastLevel() const { return static_cast<std::int32_t>(Levels.size()) - 1; }

  std::int32_t level = 0;
};

}  // namespace core
