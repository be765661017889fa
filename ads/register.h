#pragma once

namespace engine {
class Registry;
}

namespace ads {

// The component types and operations of this folder.
void registerTypes(engine::Registry& registry);

}  // namespace ads
