#pragma once

namespace engine {
class Registry;
}

namespace core {

// GameControl, LevelControl and AudioManager.
void registerTypes(engine::Registry& registry);

}  // namespace core
