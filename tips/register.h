#pragma once

namespace engine {
class Registry;
}

namespace tips {

// The component types and operations of this folder.
void registerTypes(engine::Registry& registry);

}  // namespace tips
