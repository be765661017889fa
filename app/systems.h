#pragma once

namespace engine {
class Engine;
}

namespace app {

// Adds the engine's scene systems (physics) to a new engine; every front end calls it.
void installSystems(engine::Engine& engine);

}  // namespace app
