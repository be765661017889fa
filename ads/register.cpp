#include "ads/register.h"

#include "engine/registry.h"

namespace ads {

void registerTypes(engine::Registry& /*registry*/) {}

}  // namespace ads
