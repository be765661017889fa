#pragma once
// RefreshButton: the game scene's reset button. It first clears what the level has counted,
// held or timed on the controller; then in levels 1, 2, 3, 7 and 11 it turns the level's pieces
// one place round, in levels 5 and 6 that is all (the tap counter is back to 0), and in every
// other level it reloads "Game Scene", which starts the stored level over.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace physical {

class RefreshButton : public engine::Component {
 public:
  engine::ObjectRef level3Obj1, level3Obj2, level3Obj3, level3Obj4;
  engine::ObjectRef level1Obj1, level1Obj2, level1Obj3, level1Obj4;
  engine::ObjectRef level2Obj1, level2Obj2, level2Obj3;
  // Follows level2Obj1 to its new place.
  engine::ObjectRef level2ObjDiff;
  engine::ObjectRef level7Obj1, level7Obj2, level7Obj3;
  engine::ObjectRef level11Obj1, level11Obj2, level11Obj3, level11Obj4;

  // Bound to the reset button's click.
  void Refresh();

  static void describe(engine::TypeBuilder<RefreshButton>& type);

 private:
  void turnFour(const engine::ObjectRef& o1, const engine::ObjectRef& o2,
                const engine::ObjectRef& o3, const engine::ObjectRef& o4);
  void turnThree(const engine::ObjectRef& o1, const engine::ObjectRef& o2,
                 const engine::ObjectRef& o3);

  engine::Vec3 Extra;  // scratch: the first piece's place while the others move
};

}  // namespace physical
