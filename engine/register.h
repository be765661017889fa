#pragma once
// Registers the component types the engine itself provides (the on-screen keyboard).

namespace engine {

class Registry;

void registerTypes(Registry& registry);

}  // namespace engine
