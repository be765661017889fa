#pragma once

namespace engine {
class Registry;
}

namespace puzzles {

// The component types and operations of this folder.
void registerTypes(engine::Registry& registry);

}  // namespace puzzles
