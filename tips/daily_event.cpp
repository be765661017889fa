/*
 * Drives the daily gift from two entry points that share due(): onCreate() uses it to decide
 * whether the panel shows, and Collect() asks it again before paying out. State that outlives the
 * component sits in the engine's store, where the tip count, the day and the date are read afresh
 * when needed. The members CurrentDay, PreviousDay and tipsLeft are copies, and no decision here
 * is taken from them. Each frame onUpdate() writes the stored count to the text, so a change made
 * by another component shows as well.
 */
#include "tips/daily_event.h"

#include "core/number_text.h"
#include "core/saturating.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace tips {

namespace {

// The date of the last collection, beside "PreviousDay"; missing (0) in saves made before it.
constexpr const char* kPreviousDateKey = "PreviousDate";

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
  std::int32_t previousDate = engine().store().get(kPreviousDateKey);
  // With neither key stored this compares 0 with a day from 1 to 31, so a new player is offered
  // the gift at once. With 14 stored, the 14th of any month is not due and other days are.
  if (previousDate == 0) return engine().store().get("PreviousDay") != date.day;
  return previousDate != storedDate(date);
}

void DailyEvent::onCreate() {
  const platform::LocalDate date = today(engine());
  CurrentDay = date.day;
  engine::log().info("Day={}", CurrentDay);
  PreviousDay = engine().store().get("PreviousDay");
  engine::log().info("Previous Day={}", PreviousDay);
  DailyGiftPanel.setShown(due(date));
}

void DailyEvent::onUpdate() {
  TipsText.set(core::integerText(engine().store().get("tipsLeft")));
}

void DailyEvent::Collect() {
  const platform::LocalDate date = today(engine());
  // Hidden before the check, so the panel closes even when the gift of this date has already been
  // taken and nothing is added.
  DailyGiftPanel.setShown(false);
  if (!due(date)) return;
  auto& store = engine().store();
  // A count at the top of its range stays there rather than wrapping round to negative.
  tipsLeft = core::saturatingAdd(store.get("tipsLeft"), kGiftTips);
  store.set("tipsLeft", tipsLeft);
  CurrentDay = date.day;
  PreviousDay = CurrentDay;
  store.set("PreviousDay", CurrentDay);
  // Once this is stored, due() no longer looks at "PreviousDay". Without it a second call on the
  // same day would be stopped only by the day of the month, or not at all if an older date were
  // stored.
  store.set(kPreviousDateKey, storedDate(date));
}

void DailyEvent::describe(engine::TypeBuilder<DailyEvent>& t) {
  t.field("TipsText", &DailyEvent::TipsText)
      .field("DailyGiftPanel", &DailyEvent::DailyGiftPanel)
      .op("Collect", &DailyEvent::Collect);
}

}  // namespace tips
