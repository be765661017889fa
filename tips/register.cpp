#include "tips/register.h"

#include "engine/registry.h"

namespace tips {

void registerTypes(engine::Registry& /*registry*/) {}

}  // namespace tips
