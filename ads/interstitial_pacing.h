#pragma once
// When the game scene asks for an interstitial: LevelChecker follows the controller's level and
// marks a request pending on the even levels 0 to 118; CheckForInter, on an object shown when a
// level has been solved, passes the level end on; Helperofinter enables the interstitial
// component and hands it the request.

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace core {
class GameControl;
}

namespace ads {

class Helperofinter;
class Inter;

class LevelChecker : public engine::Component {
 public:
  std::int32_t LevelNum = 0;
  bool is2Level = false;
  engine::ComponentRef<Helperofinter> o;
  engine::ComponentRef<core::GameControl> GC;

  void onCreate() override;
  void onUpdate() override;
  void OnLevelEnd();

  static void describe(engine::TypeBuilder<LevelChecker>& type);

 private:
  void evennessTest();

  std::int32_t previousValueOfLevel = 0;
  bool CallCall = false;
};

class CheckForInter : public engine::Component {
 public:
  engine::ComponentRef<LevelChecker> lc;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<CheckForInter>& type);
};

class Helperofinter : public engine::Component {
 public:
  engine::ComponentRef<Inter> inter;

  void onCreate() override;
  void TriggerNext();

  static void describe(engine::TypeBuilder<Helperofinter>& type);
};

}  // namespace ads
