#include "tips/daily_event.h"

#include <limits>

#include "core/number_text.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/clock.h"

namespace tips {

namespace {

std::int32_t dayOfMonthToday(engine::Engine& engine) {
  if (const auto* clock = engine.services().find<platform::Clock>()) return clock->today().day;
  return platform::SystemClock().today().day;
}

}  // namespace

void DailyEvent::onCreate() {
  CurrentDay = dayOfMonthToday(engine());
  engine::log().info("Day={}", CurrentDay);
  PreviousDay = engine().store().get("PreviousDay");
  engine::log().info("Previous Day={}", PreviousDay);
  DailyGiftPanel.setShown(PreviousDay != CurrentDay);
}

void DailyEvent::onUpdate() {
  TipsText.set(core::integerText(engine().store().get("tipsLeft")));
}

void DailyEvent::Collect() {
  auto& store = engine().store();
  std::int32_t stored = store.get("tipsLeft");
  // A count at the top of its range stays there rather than wrapping round to negative.
  tipsLeft = stored > std::numeric_limits<std::int32_t>::max() - kGiftTips
                 ? std::numeric_limits<std::int32_t>::max()
                 : stored + kGiftTips;
  store.set("tipsLeft", tipsLeft);
  DailyGiftPanel.setShown(false);
  PreviousDay = CurrentDay;
  store.set("PreviousDay", CurrentDay);
}

void DailyEvent::describe(engine::TypeBuilder<DailyEvent>& t) {
  t.field("TipsText", &DailyEvent::TipsText)
      .field("DailyGiftPanel", &DailyEvent::DailyGiftPanel)
      .op("Collect", &DailyEvent::Collect);
}

}  // namespace tips
