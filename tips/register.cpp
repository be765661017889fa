/*
 * Enters the folder's three component types in the engine's registry, each under the name of its
 * class.
 */
#include "tips/register.h"

#include "engine/registry.h"
#include "tips/daily_event.h"
#include "tips/tip_notice.h"
#include "tips/tips_control.h"

namespace tips {

void registerTypes(engine::Registry& registry) {
  registry.define<TipsControl>("TipsControl");
  registry.define<DailyEvent>("DailyEvent");
  registry.define<TipNotice>("TipNotice");
}

}  // namespace tips
