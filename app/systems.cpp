/*
 * Hands the engine a newly made physics system, passing ownership along with it.
 */
#include "app/systems.h"

#include <memory>

#include "engine/engine.h"
#include "engine/physics_system.h"

namespace app {

void installSystems(engine::Engine& engine) {
  engine.addSystem(std::make_unique<engine::PhysicsSystem>());
}

}  // namespace app
