#include "tips/daily_event.h"

#include "core/number_text.h"
#include "core/saturating.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace tips {

namespace {

platform::LocalDate today(engine::Engine& engine) {
  if (const auto* clock = engine.services().find<platform::Clock>()) return clock->today();
  return platform::SystemClock().today();
}

}  // namespace

// The month and the day each get two decimal digits, so two different dates cannot give the same
// number, and no real date gives 0, which due() takes to mean that no date is stored.
std::int32_t storedDate(const platform::LocalDate& date) {
  return date.year * 10000 + date.month * 100 + date.day;
}

bool DailyEvent::due(const platform::LocalDate& date) const {
  std::int32_t previousDate = engine().store().get(core::keys::kPreviousDate);
  if (previousDate == 0) return engine().store().get(core::keys::kPreviousDay) != date.day;
  return previousDate != storedDate(date);
}

void DailyEvent::onCreate() {
  const platform::LocalDate date = today(engine());
  created_ = date;
  CurrentDay = date.day;
  engine::log().info("Day={}", CurrentDay);
  PreviousDay = engine().store().get(core::keys::kPreviousDay);
  engine::log().info("Previous Day={}", PreviousDay);
  DailyGiftPanel.setShown(due(date));
}

void DailyEvent::onUpdate() {
  TipsText.set(core::integerText(engine().store().get(core::keys::kTipsLeft)));
}

// The gift collected is the one offered: of the day read at creation, even when midnight passed
// while the panel was open, so that the new day's gift is offered at the next creation.
void DailyEvent::Collect() {
  const platform::LocalDate date = created_;
  DailyGiftPanel.setShown(false);
  if (!due(date)) return;
  auto& store = engine().store();
  // A count at the top of its range stays there rather than wrapping round to negative.
  tipsLeft = core::saturatingAdd(store.get(core::keys::kTipsLeft), kGiftTips);
  store.set(core::keys::kTipsLeft, tipsLeft);
  PreviousDay = CurrentDay;
  store.set(core::keys::kPreviousDay, CurrentDay);
  store.set(core::keys::kPreviousDate, storedDate(date));
}

void DailyEvent::describe(engine::TypeBuilder<DailyEvent>& t) {
  t.field("TipsText", &DailyEvent::TipsText)
      .field("DailyGiftPanel", &DailyEvent::DailyGiftPanel)
      .op("Collect", &DailyEvent::Collect);
}

}  // namespace tips
