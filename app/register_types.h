#pragma once

namespace engine {
class Registry;
}

namespace app {

// Every component type the scene data may name, in one list.
void registerAllTypes(engine::Registry& registry);

}  // namespace app
