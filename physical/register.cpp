/*
 * Enters this folder's component types into the given registry, each under a string equal to its
 * class name. The strings are separate from the C++ names, so renaming a class does not change the
 * name it is registered under.
 */
#include "physical/register.h"

#include "engine/registry.h"
#include "physical/change_color.h"
#include "physical/collision_detection.h"
#include "physical/drag_script.h"
#include "physical/player_movement.h"
#include "physical/refresh_button.h"
#include "physical/shake_control.h"

namespace physical {

void registerTypes(engine::Registry& registry) {
  registry.define<CollisionDetection>("CollisionDetection");
  registry.define<PlayerMovement>("PlayerMovement");
  registry.define<DragScript>("DragScript");
  registry.define<ShakeControl>("ShakeControl");
  registry.define<ChangeColor>("ChangeColor");
  registry.define<RefreshButton>("RefreshButton");
}

}  // namespace physical
