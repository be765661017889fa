#include "menus/register.h"

#include "engine/registry.h"

namespace menus {

void registerTypes(engine::Registry& /*registry*/) {}

}  // namespace menus
