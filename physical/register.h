#pragma once

namespace engine {
class Registry;
}

namespace physical {

// The component types and operations of this folder.
void registerTypes(engine::Registry& registry);

}  // namespace physical
