#include "tips/register.h"

#include "engine/registry.h"
#include "tips/daily_event.h"
#include "tips/tips_control.h"

namespace tips {

void registerTypes(engine::Registry& registry) {
  auto tipsControl = registry.add<TipsControl>("TipsControl");
  TipsControl::describe(tipsControl);
  auto dailyEvent = registry.add<DailyEvent>("DailyEvent");
  DailyEvent::describe(dailyEvent);
}

}  // namespace tips
