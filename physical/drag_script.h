#pragma once
// DragScript: the object follows the pointer while a press that began on its collider is held,
// unless the level is already solved (the verdict is true). It jumps to the pointer on the
// first drag frame: no offset from the press point is kept.

#include "engine/component.h"
#include "engine/registry.h"

namespace physical {

class DragScript : public engine::Component {
 public:
  // The depth at which the pointer is projected: world units in front of the main camera.
  float Distance = 100;

  void onDrag() override;

  static void describe(engine::TypeBuilder<DragScript>& type);
};

}  // namespace physical
