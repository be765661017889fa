#pragma once
// DailyEvent: the once-a-day gift of two tips. When created it compares today's calendar date
// (year, month and day, local time) with the date of the last collection ("PreviousDate") and
// offers the gift panel when they differ; Collect() adds the tips and records the date. A save
// from before the date was kept holds only the day of the month ("PreviousDay"), and its first
// comparison is of days of the month alone. "PreviousDay" is still written on every collection.
// It also shows the tip count in a text of its own.
//
// Today's date comes from the platform::Clock provided through engine.services(); without one
// it is the device's real local date.

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "platform/clock.h"

namespace tips {

class DailyEvent : public engine::Component {
 public:
  static constexpr std::int32_t kGiftTips = 2;

  engine::TextRef TipsText;
  engine::ObjectRef DailyGiftPanel;

  // Reads the date once and decides the offer by it; the panel does not follow the clock while
  // the screen stays open.
  void onCreate() override;
  void onUpdate() override;

  // If the gift of the date read at creation is still due, adds it to the stored count as it
  // stands now and records that date. So a gift offered before midnight and collected after it
  // counts for the day it was offered on, the next creation on the new day offers the new day's,
  // and a second call adds nothing.
  void Collect();

  static void describe(engine::TypeBuilder<DailyEvent>& type);

 private:
  bool due(const platform::LocalDate& today) const;

  std::int32_t CurrentDay = 0;
  std::int32_t PreviousDay = 0;
  std::int32_t tipsLeft = 0;
  platform::LocalDate created_{};  // the date read at creation
};

// A calendar date as one stored integer, YYYYMMDD: 31 January 2025 is 20250131.
std::int32_t storedDate(const platform::LocalDate& date);

}  // namespace tips
