// The tips component: the first-run grant, the count on screen, Tip() with its refusal and the
// tip texts, and a tip bought in the same frame as another change to the stored count.

#include <gtest/gtest.h>

#include <string>

#include "app/headless_game.h"
#include "platform/clock.h"
#include "tips/tip_texts.h"
#include "tips/tips_control.h"

namespace {

// The tip button and a gift button whose one click first collects the daily gift and then
// buys a tip, so both writers of the count act within the same frame.
const char* kTipsScene = R"({"objects": [
  {"name": "Tips", "components": [{"type": "TipsControl", "fields": {
      "TipPanel": "TipPanel", "TipText": "TipText", "totalTips": "Total", "Empty": "Empty"}}]},
  {"name": "Gift", "components": [{"type": "DailyEvent", "fields": {"DailyGiftPanel": "GiftPanel"}}]},
  {"name": "TipPanel", "children": [{"name": "TipText", "text": "previous"}]},
  {"name": "Total", "text": ""},
  {"name": "Empty", "shown": false},
  {"name": "GiftPanel", "shown": false},
  {"name": "TipButton", "size": [100, 100], "position": [0, -500], "button": {"click": "TipsControl.Tip"}},
  {"name": "GiftThenTip", "size": [100, 100], "position": [200, -500],
   "button": {"click": ["DailyEvent.Collect", "TipsControl.Tip"]}}
]})";

class TipsControlTest : public ::testing::Test {
 protected:
  // Opens the scene on a later run (the first-run grant already given) unless `firstRun`.
  void start(int tips, int level, bool firstRun = false) {
    game.engine.services().provide<platform::Clock>(clock);
    if (!firstRun) game.store.set("firstTime", 1);
    game.store.set("tipsLeft", tips);
    game.store.set("level", level);
    auto error = game.loadText(kTipsScene, "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  bool shown(const char* name) { return game.object(name).shown(); }
  std::string text(const char* name) { return engine::textOf(&game.object(name)); }
  int stored() { return game.store.get("tipsLeft"); }
  void tip() {
    game.registry.find("TipsControl")
        ->operations.at("Tip")(*game.engine.scene()->findComponent<tips::TipsControl>());
  }

  platform::ManualClock clock{{2024, 5, 14}};
  app::HeadlessGame game;
};

TEST_F(TipsControlTest, FirstRunAddsTwoTipsToWhatWasStored) {
  start(7, 1, /*firstRun=*/true);  // 7: daily gifts collected before the game scene opened
  EXPECT_EQ(stored(), 9);
  EXPECT_EQ(game.store.get("firstTime"), 1);
  EXPECT_EQ(text("Total"), "9");
  EXPECT_FALSE(shown("TipPanel")) << "the creation step hides the tip panel";
  game.store.set("tipsLeft", 5);
  ASSERT_FALSE(game.loadText(kTipsScene, "Game Scene"));
  game.run(1);
  EXPECT_EQ(stored(), 5) << "the grant is made once per installation";
  EXPECT_EQ(text("Total"), "5");
}

TEST_F(TipsControlTest, NoTipLeftOpensEmptyAndChangesNothingElse) {
  start(0, 12);
  game.tap("TipButton");
  EXPECT_TRUE(shown("Empty"));
  EXPECT_FALSE(shown("TipPanel"));
  EXPECT_EQ(text("TipText"), "previous");
  EXPECT_EQ(stored(), 0);
}

TEST_F(TipsControlTest, LastTipShowsTheLevelsTextThenEmpty) {
  start(1, 12);
  game.tap("TipButton");
  EXPECT_TRUE(shown("TipPanel"));
  EXPECT_EQ(text("TipText"), "Text is darkest.");
  EXPECT_EQ(stored(), 0);
  game.run(1);
  EXPECT_EQ(text("Total"), "0");
  EXPECT_FALSE(shown("Empty"));
  game.tap("TipButton");
  EXPECT_TRUE(shown("Empty"));
}

TEST_F(TipsControlTest, TwoTipsInOneFrameSpendBoth) {
  start(2, 5);
  tip();
  tip();
  EXPECT_EQ(stored(), 0);
  tip();
  EXPECT_TRUE(shown("Empty"));
  EXPECT_EQ(stored(), 0) << "never below zero";
}

TEST_F(TipsControlTest, TipCountsAGrantMadeEarlierInTheSameFrame) {
  start(0, 3);
  game.tap("GiftThenTip");
  EXPECT_FALSE(shown("Empty")) << "the gift's two tips are there when the tip is bought";
  EXPECT_TRUE(shown("TipPanel"));
  EXPECT_EQ(text("TipText"), "Watermelon is biggest in size");
  EXPECT_EQ(stored(), 1);
}

TEST_F(TipsControlTest, TipSpendsFromTheStoredCountNotTheFramesCopy) {
  start(2, 3);
  game.store.set("tipsLeft", 5);  // a rewarded video granted three since the last refresh
  tip();
  EXPECT_EQ(stored(), 4);
  game.store.set("tipsLeft", 0);  // and a skip spent them all
  tip();
  EXPECT_TRUE(shown("Empty"));
  EXPECT_EQ(stored(), 0);
}

TEST_F(TipsControlTest, LevelOutsideTheTableSpendsATipButKeepsTheText) {
  for (int level : {0, 121, -4}) {
    SCOPED_TRACE(level);
    start(3, level);
    game.object("TipPanel").setShown(false);
    tip();
    EXPECT_TRUE(shown("TipPanel"));
    EXPECT_EQ(text("TipText"), "previous");
    EXPECT_EQ(stored(), 2);
  }
}

TEST_F(TipsControlTest, TipTextsAreShownLetterForLetter) {
  struct Case {
    int level;
    const char* text;
  };
  const Case cases[] = {
      {1, "Is the sun smaller than these animals?"},
      {9, " click and move the car to see the More car."},
      {67, "37X5 is equal to question mark '?'"},
      {72, "14"},
      {78, "14"},
      {102, "The flashlight is off so write 'no direction'."},
      {21, "6th row and the 11th column."},
      {120, "Shake the orange cane to make Minute Maid and provide it to baby."},
  };
  for (const Case& c : cases) {
    start(1, c.level);
    tip();
    EXPECT_EQ(text("TipText"), c.text) << c.level;
  }
}

TEST(TipTexts, EveryLevelHasATextAndNoOtherNumberHasOne) {
  for (int level = 1; level <= 120; ++level) {
    auto text = tips::tipText(level);
    ASSERT_TRUE(text) << level;
    EXPECT_FALSE(text->empty()) << level;
    EXPECT_NE(text->back(), ' ') << level;
  }
  for (int level : {0, -1, 121, 1000}) EXPECT_FALSE(tips::tipText(level)) << level;
  EXPECT_EQ(tips::tipText(72), tips::tipText(78));
  EXPECT_NE(tips::tipText(71), tips::tipText(72));
}

}  // namespace
