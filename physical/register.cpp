#include "physical/register.h"

#include "engine/registry.h"
#include "physical/change_color.h"
#include "physical/collision_detection.h"
#include "physical/drag_script.h"
#include "physical/player_movement.h"
#include "physical/refresh_button.h"
#include "physical/shake_control.h"

namespace physical {

namespace {
template <class T>
void add(engine::Registry& registry, const char* name) {
  auto type = registry.add<T>(name);
  T::describe(type);
}
}  // namespace

void registerTypes(engine::Registry& registry) {
  add<CollisionDetection>(registry, "CollisionDetection");
  add<PlayerMovement>(registry, "PlayerMovement");
  add<DragScript>(registry, "DragScript");
  add<ShakeControl>(registry, "ShakeControl");
  add<ChangeColor>(registry, "ChangeColor");
  add<RefreshButton>(registry, "RefreshButton");
}

}  // namespace physical
