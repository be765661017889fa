#include "physical/refresh_button.h"

#include <initializer_list>

#include "core/game_control.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

namespace physical {

namespace {

// A turn with a piece missing would leave the others half moved; the reference is an authoring
// fault, so say so and leave the arrangement as it is.
bool allPresent(std::initializer_list<const engine::ObjectRef*> pieces) {
  for (auto* p : pieces) {
    if (!*p) {
      engine::log().warn("RefreshButton: a piece of this level is not set; nothing turns");
      return false;
    }
  }
  return true;
}

void moveTo(const engine::ObjectRef& piece, const engine::ObjectRef& place) {
  piece->setWorldPosition(place->worldPosition());
}

}  // namespace

// O1 takes O3's place, O3 takes O2's, O2 takes O4's and O4 takes O1's.
void RefreshButton::turnFour(const engine::ObjectRef& o1, const engine::ObjectRef& o2,
                             const engine::ObjectRef& o3, const engine::ObjectRef& o4) {
  if (!allPresent({&o1, &o2, &o3, &o4})) return;
  Extra = o1->worldPosition();
  moveTo(o1, o3);
  moveTo(o3, o2);
  moveTo(o2, o4);
  o4->setWorldPosition(Extra);
}

// O1 takes O3's place, O3 takes O2's and O2 takes O1's.
void RefreshButton::turnThree(const engine::ObjectRef& o1, const engine::ObjectRef& o2,
                              const engine::ObjectRef& o3) {
  if (!allPresent({&o1, &o2, &o3})) return;
  Extra = o1->worldPosition();
  moveTo(o1, o3);
  moveTo(o3, o2);
  o2->setWorldPosition(Extra);
}

void RefreshButton::Refresh() {
  // Starting the level over starts its counts and holds over too, on the levels that only
  // rearrange their pieces as on those that reload.
  if (auto* gc = core::GameControl::instance.get()) gc->clearLevelState();
  switch (engine().store().get(core::keys::kLevel)) {
    case 3:
      turnFour(level3Obj1, level3Obj2, level3Obj3, level3Obj4);
      break;
    case 1:
      turnFour(level1Obj1, level1Obj2, level1Obj3, level1Obj4);
      break;
    case 2:
      turnThree(level2Obj1, level2Obj2, level2Obj3);
      if (allPresent({&level2Obj1, &level2ObjDiff})) moveTo(level2ObjDiff, level2Obj1);
      break;
    case 5:
    case 6:
      break;  // the count is already back to 0
    case 7:
      turnThree(level7Obj1, level7Obj2, level7Obj3);
      break;
    case 11:
      turnFour(level11Obj1, level11Obj2, level11Obj3, level11Obj4);
      break;
    default:
      engine().requestSceneLoad("Game Scene");
      break;
  }
}

void RefreshButton::describe(engine::TypeBuilder<RefreshButton>& t) {
  t.field("level3Obj1", &RefreshButton::level3Obj1)
      .field("level3Obj2", &RefreshButton::level3Obj2)
      .field("level3Obj3", &RefreshButton::level3Obj3)
      .field("level3Obj4", &RefreshButton::level3Obj4)
      .field("level1Obj1", &RefreshButton::level1Obj1)
      .field("level1Obj2", &RefreshButton::level1Obj2)
      .field("level1Obj3", &RefreshButton::level1Obj3)
      .field("level1Obj4", &RefreshButton::level1Obj4)
      .field("level2Obj1", &RefreshButton::level2Obj1)
      .field("level2Obj2", &RefreshButton::level2Obj2)
      .field("level2Obj3", &RefreshButton::level2Obj3)
      .field("level2ObjDiff", &RefreshButton::level2ObjDiff)
      .field("level7Obj1", &RefreshButton::level7Obj1)
      .field("level7Obj2", &RefreshButton::level7Obj2)
      .field("level7Obj3", &RefreshButton::level7Obj3)
      .field("level11Obj1", &RefreshButton::level11Obj1)
      .field("level11Obj2", &RefreshButton::level11Obj2)
      .field("level11Obj3", &RefreshButton::level11Obj3)
      .field("level11Obj4", &RefreshButton::level11Obj4)
      .op("Refresh", &RefreshButton::Refresh);
}

}  // namespace physical
