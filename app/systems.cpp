#include "app/systems.h"

#include "engine/engine.h"

namespace app {

void installSystems(engine::Engine& /*engine*/) {}

}  // namespace app
