#include "puzzles/register.h"

#include "engine/registry.h"

namespace puzzles {

void registerTypes(engine::Registry& /*registry*/) {}

}  // namespace puzzles
