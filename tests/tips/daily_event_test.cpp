// The daily gift: offered when today's calendar date differs from the date of the last
// collection, collected for two tips, across month and year ends, leap days and midnight, and
// from a save that holds only the day of the month; on a clock the test sets.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "app/headless_game.h"
#include "engine/log.h"
#include "platform/clock.h"
#include "tips/daily_event.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Gift", "components": [{"type": "DailyEvent", "fields": {
      "TipsText": "Count", "DailyGiftPanel": "GiftPanel"}}]},
  {"name": "Count", "text": ""},
  {"name": "GiftPanel", "children": [
    {"name": "Collect", "size": [200, 100], "button": {"click": "DailyEvent.Collect"}}]}
]})";

class DailyEventTest : public ::testing::Test {
 protected:
  void SetUp() override { game.engine.services().provide<platform::Clock>(clock); }
  // Opens the screen on `date`: the component is created and reads the day.
  void open(platform::LocalDate date) {
    clock.set(date);
    auto error = game.loadText(kScene, "Home");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  bool offered() { return game.object("GiftPanel").shown(); }

  engine::LogCapture log;
  platform::ManualClock clock;
  app::HeadlessGame game;
};

TEST_F(DailyEventTest, FirstStartOffersTheGiftAndLogsBothDays) {
  open({2024, 3, 9});
  EXPECT_TRUE(offered());
  auto lines = log.lines();
  auto day = std::find(lines.begin(), lines.end(), "Day=9");
  ASSERT_NE(day, lines.end());
  ASSERT_NE(day + 1, lines.end());
  EXPECT_EQ(*(day + 1), "Previous Day=0");
}

TEST_F(DailyEventTest, CollectingAddsTwoTipsAndRecordsTheDay) {
  game.store.set("tipsLeft", 3);
  open({2024, 6, 14});
  game.tap("Collect");
  EXPECT_EQ(game.store.get("tipsLeft"), 5);
  EXPECT_EQ(game.store.get("PreviousDay"), 14);
  EXPECT_EQ(game.store.get("PreviousDate"), 20240614);
  EXPECT_FALSE(offered());
  game.run(1);
  EXPECT_EQ(engine::textOf(&game.object("Count")), "5");
  open({2024, 6, 14});
  EXPECT_FALSE(offered()) << "back on the same day: nothing more";
}

TEST_F(DailyEventTest, UncollectedGiftIsOfferedAgainUntilCollected) {
  for (int day : {14, 14, 15}) {
    open({2024, 6, day});
    EXPECT_TRUE(offered()) << day;
  }
  game.tap("Collect");
  open({2024, 6, 15});
  EXPECT_FALSE(offered());
  EXPECT_EQ(game.store.get("tipsLeft"), 2) << "one collection, however often it was offered";
}

TEST_F(DailyEventTest, AnyOtherCalendarDateOffersTheGiftAgain) {
  struct Case {
    platform::LocalDate collected, later;
    bool offered;
  };
  const Case cases[] = {
      {{2024, 1, 31}, {2024, 1, 31}, false},  // the same day
      {{2024, 1, 31}, {2024, 3, 31}, true},   // two months on, the same day number
      {{2024, 6, 14}, {2024, 7, 14}, true},
      {{2024, 1, 31}, {2025, 1, 31}, true},  // a year on
      {{2024, 1, 31}, {2024, 2, 1}, true},   // month end
      {{2024, 12, 31}, {2025, 1, 1}, true},  // year end
      {{2024, 2, 28}, {2024, 2, 29}, true},  // into a leap day
      {{2024, 2, 29}, {2024, 3, 1}, true},   // out of it
      {{2024, 2, 29}, {2024, 2, 29}, false},
      {{2024, 2, 29}, {2028, 2, 29}, true},  // the next leap day
      {{2025, 3, 1}, {2024, 3, 1}, true},    // the clock set back a year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.later.year) + "-" + std::to_string(c.later.month) + "-" +
                 std::to_string(c.later.day));
    game.store.set("PreviousDate", 0);
    game.store.set("PreviousDay", 0);
    open(c.collected);
    game.tap("Collect");
    EXPECT_EQ(game.store.get("PreviousDay"), c.collected.day) << "still written";
    open(c.later);
    EXPECT_EQ(offered(), c.offered);
  }
}

TEST_F(DailyEventTest, ASaveWithOnlyTheDayOfTheMonthComparesDaysOnce) {
  struct Case {
    platform::LocalDate today;
    bool offered;
  };
  for (const Case& c : {Case{{2024, 3, 31}, false}, Case{{2024, 3, 30}, true}}) {
    SCOPED_TRACE(c.today.day);
    game.store.set("PreviousDate", 0);
    game.store.set("PreviousDay", 31);  // collected on a 31st by a game that kept only the day
    open(c.today);
    EXPECT_EQ(offered(), c.offered);
  }
  game.tap("Collect");
  EXPECT_EQ(game.store.get("PreviousDate"), 20240330);
  open({2024, 4, 30});
  EXPECT_TRUE(offered()) << "from the first collection on, the whole date counts";
}

// The day read at creation is the one collected, so the new day's gift is still to come.
TEST_F(DailyEventTest, CollectingAfterMidnightStoresTheDayReadAtCreation) {
  game.store.set("tipsLeft", 1);
  open({2024, 12, 31});
  clock.set({2025, 1, 1});  // midnight passes while the screen stays open
  game.run(5);
  EXPECT_TRUE(offered());
  game.tap("Collect");
  EXPECT_EQ(game.store.get("PreviousDay"), 31);
  EXPECT_EQ(game.store.get("PreviousDate"), 20241231);
  EXPECT_EQ(game.store.get("tipsLeft"), 3);
  open({2025, 1, 1});
  EXPECT_TRUE(offered()) << "the new day's gift is offered at the next creation";
  game.tap("Collect");
  EXPECT_EQ(game.store.get("tipsLeft"), 5);
  EXPECT_EQ(game.store.get("PreviousDate"), 20250101);
  open({2025, 1, 1});
  EXPECT_FALSE(offered()) << "and only once";
}

TEST_F(DailyEventTest, ASecondCollectOnTheSameDayAddsNothing) {
  open({2024, 6, 14});
  auto collect = [&] {
    game.registry.find("DailyEvent")
        ->operations.at("Collect")(*game.engine.scene()->findComponent<tips::DailyEvent>());
  };
  collect();
  collect();
  EXPECT_EQ(game.store.get("tipsLeft"), 2);
}

TEST_F(DailyEventTest, GiftAddsToACountChangedEarlierInTheSameFrame) {
  open({2024, 6, 14});
  game.store.set("tipsLeft", 4);  // changed by another writer since this screen's last frame
  game.registry.find("DailyEvent")
      ->operations.at("Collect")(*game.engine.scene()->findComponent<tips::DailyEvent>());
  EXPECT_EQ(game.store.get("tipsLeft"), 6);
}

TEST(DailyEventClock, WithoutAProvidedClockTheDeviceDateIsRead) {
  auto localDay = [] {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
  };
  engine::LogCapture log;
  app::HeadlessGame game;
  int before = localDay();
  ASSERT_FALSE(game.loadText(kScene));
  game.run(1);
  int after = localDay();  // the two differ only if midnight passed meanwhile
  EXPECT_TRUE(log.contains("Day=" + std::to_string(before)) ||
              log.contains("Day=" + std::to_string(after)));
}

}  // namespace
