#pragma once
// DailyEvent: the once-a-day gift of two tips. When created it compares today's day of the
// month with the day of the last collection ("PreviousDay") and offers the gift panel when they
// differ; Collect() adds the tips and records the day. Only the day of the month counts: no
// month, no year. It also shows the tip count in a text of its own.
//
// Today's date comes from the platform::Clock provided through engine.services(); without one
// it is the device's real local date.

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace tips {

class DailyEvent : public engine::Component {
 public:
  static constexpr std::int32_t kGiftTips = 2;

  engine::TextRef TipsText;
  engine::ObjectRef DailyGiftPanel;

  // Reads today's day once; it does not follow the clock while the screen stays open.
  void onCreate() override;
  void onUpdate() override;

  // Adds the gift to the stored count as it stands now and records the day read at creation.
  void Collect();

  static void describe(engine::TypeBuilder<DailyEvent>& type);

 private:
  std::int32_t CurrentDay = 0;
  std::int32_t PreviousDay = 0;
  std::int32_t tipsLeft = 0;
};

}  // namespace tips
