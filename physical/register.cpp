#include "physical/register.h"

#include "engine/registry.h"

namespace physical {

void registerTypes(engine::Registry& /*registry*/) {}

}  // namespace physical
