// The rewarded video: one tip per impression, no tip for a failed load, two quick requests, the
// developer key, and an impression that lands in the same frame as a skip.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ad_test_support.h"
#include "ads/hint_reward.h"
#include "app/headless_game.h"
#include "engine/log.h"

namespace {

using nlohmann::json;
using platform::AdKind;

// HINTREWARD starts disabled and Helpeofad2 sits on `Helper`, hidden unless `helperShown`, so a
// test can choose when the video component is enabled. A skip button and a small sequencer
// share the tip count.
std::string rewardScene(bool helperShown = true) {
  json objects = json::array();
  objects.push_back({{"name", "Controller"}, {"components", {{{"type", "GameControl"}}}}});
  objects.push_back({{"name", "Reward"},
                     {"components",
                      {{{"type", "HINTREWARD"},
                        {"enabled", false},
                        {"fields",
                         {{"statusLabel", "Status"},
                          {"noVideoPanel", "EmptyPanel"},
                          {"noVideoNotice", "EmptyPanel/NoVideo"}}}}}}});
  objects.push_back(
      {{"name", "EmptyPanel"},
       {"shown", false},
       {"children", {{{"name", "NoVideo"}, {"shown", false}, {"text", "no video"}}}}});
  // The `HR` field points at the Reward object, which ties Helpeofad2 to HINTREWARD. That
  // component starts disabled, and the tests expect it to work only after this object has been
  // shown for a frame.
  objects.push_back({{"name", "Helper"},
                     {"shown", helperShown},
                     {"components", {{{"type", "Helpeofad2"}, {"fields", {{"HR", "Reward"}}}}}}});
  // Every fixture start stores level 1, and there are four panels, so a skip still has a next
  // level to move to.
  objects.push_back(
      {{"name", "Sequencer"},
       {"components",
        {{{"type", "LevelControl"},
          {"fields", {{"Levels", {"P0", "P1", "P2", "P3"}}, {"insufficient", "Insufficient"}}}}}}});
  for (const char* p : {"P0", "P1", "P2", "P3"}) objects.push_back({{"name", p}});
  objects.push_back({{"name", "Insufficient"}, {"shown", false}});
  objects.push_back({{"name", "Status"}, {"text", "-"}});
  objects.push_back({{"name", "Watch"},
                     {"size", {200, 80}},
                     {"position", {0, -400}},
                     {"button", {{"click", "HINTREWARD.LoadRewardedVideo"}}}});
  // Skip covers x -300 to -200 and y -530 to -470, while Watch covers x -100 to 100 and y -440 to
  // -360. The two do not overlap, so a tap at the centre of one cannot hit the other.
  objects.push_back({{"name", "Skip"},
                     {"size", {100, 60}},
                     {"position", {-250, -500}},
                     {"button", {{"click", "LevelControl.Pass"}}}});
  return json{{"objects", objects}}.dump();
}

class RewardedVideoTest : public ::testing::Test {
 protected:
  // Stored values and the ad settings go in before the scene is loaded, so components find them
  // from their first frame. A test therefore has to change `tips` and `config` before calling
  // this. The closing frame gives the shown Helper its chance to enable the video component.
  void start(bool helperShown = true) {
    game.store.set("level", 1);
    game.store.set("keygiven", 1);
    game.store.set("tipsLeft", tips);
    game.ads.configure(config);
    auto error = game.loadText(rewardScene(helperShown), "Game Scene");
    // A fatal assertion here returns from start() alone, so the calling test would go on with
    // whatever scene it has.
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  // The result is dereferenced unchecked, so this may be called only while a scene holding
  // HINTREWARD is loaded. The quick request test does not use it again after switching to the
  // empty Home scene.
  ads::HINTREWARD& reward() { return *game.engine.scene()->findComponent<ads::HINTREWARD>(); }
  int tipsLeft() const { return game.store.get("tipsLeft"); }
  std::string status() const { return engine::textOf(&game.object("Status")); }
  // One key-down event followed by one frame. No key-up is sent, and the developer key test still
  // counts two calls as two presses.
  void pressA() {
    game.engine.input().keyDown(engine::Key::A);
    game.run(1);
  }

  int tips = 0;
  platform::SimulatedAdsConfig config{.framesUntilLoaded = 2, .videoSeconds = 0.5f};
  // Declared before `game`, so it is built first and destroyed last. Lines logged while the game
  // starts up or is torn down still find the capture alive.
  engine::LogCapture log;
  app::HeadlessGame game;
};

TEST_F(RewardedVideoTest, ImpressionAddsExactlyOneTipEvenWhenClosedAtOnce) {
  config.videoSeconds = 0;
  start();
  game.tap("Watch");
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.cards().empty(); }));
  // The card appears in one frame and its impression is delivered in the next, so this frame has
  // to pass before the close.
  game.run(1);
  ads_test::closeTopCard(game);
  game.run(5);
  EXPECT_EQ(tipsLeft(), 1);
  EXPECT_EQ(log.count("RewardedVideo ad logged impression."), 1);
  EXPECT_EQ(log.count("Rewarded video ad did close."), 1);
  EXPECT_TRUE(game.ads.cards().empty());
  EXPECT_EQ(game.ads.liveCount(), 0);
  EXPECT_EQ(status(), "");
}

TEST_F(RewardedVideoTest, VideoCannotBeClosedBeforeItsTimeAndIsValidatedThen) {
  config.videoSeconds = 1;
  start();
  game.tap("Watch");
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.cards().empty(); }));
  ads_test::closeTopCard(game);
  EXPECT_EQ(game.ads.cards().size(), 1u) << "the close button waits for the end of the video";
  EXPECT_EQ(tipsLeft(), 1) << "the tip came with the impression, at the start";
  // The video lasts one second. These frames must carry it past its end before the close button
  // and the server's validation can be expected.
  game.run(61);
  EXPECT_TRUE(game.ads.cards().back().closable);
  EXPECT_TRUE(log.contains("Rewarded video ad validated by server"));
  ads_test::closeTopCard(game);
  game.run(1);
  EXPECT_TRUE(game.ads.cards().empty());
  EXPECT_EQ(tipsLeft(), 1);
}

TEST_F(RewardedVideoTest, ActivityDestroyedWithoutCloseKeepsTheTipAndLogs) {
  // Ten seconds is far longer than the test runs, so the activity is destroyed while the video is
  // unfinished and not yet validated.
  config.videoSeconds = 10;
  start();
  game.tap("Watch");
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.cards().empty(); }));
  ASSERT_TRUE(game.ads.destroyActivity(game.ads.cards().back().ad));
  game.run(2);
  EXPECT_TRUE(log.contains("Rewarded video ad not validated, or no response from server"));
  EXPECT_TRUE(log.contains("Rewarded video activity destroyed without being closed first."));
  EXPECT_TRUE(log.contains("Game should resume. User should not get a reward."));
  // The tip was added with the impression, and none of the callbacks that follow takes it back.
  EXPECT_EQ(tipsLeft(), 1);
  EXPECT_TRUE(game.ads.cards().empty());
}

TEST_F(RewardedVideoTest, FailedLoadAddsNoTip) {
  config.fill = platform::SimulatedAdsConfig::Fill::Never;
  start();
  game.tap("Watch");
  // The load gives its answer after 2 frames, so 10 leave ample time for a wrongly added tip or a
  // card to show up.
  game.run(10);
  EXPECT_EQ(tipsLeft(), 0);
  EXPECT_TRUE(log.contains("RewardedVideo ad failed to load with error: No fill"));
  EXPECT_EQ(status(), "RewardedVideo ad failed to load. Check console for details.");
  EXPECT_TRUE(game.ads.cards().empty());
}

TEST_F(RewardedVideoTest, SecondQuickRequestTakesOverTheFirstsCallbacks) {
  // With 3 frames per load, the first request has used 1 when the second begins. After 2 more
  // frames the first is at 3 and loaded while the second is at 2. One further frame loads the
  // second.
  config.framesUntilLoaded = 3;
  start();
  reward().LoadRewardedVideo();
  game.run(1);
  reward().LoadRewardedVideo();
  // The first ad loads first; its callback shows the second, which is still loading.
  game.run(2);
  EXPECT_EQ(log.count("RewardedVideo ad loaded."), 1);
  EXPECT_TRUE(game.ads.cards().empty());
  EXPECT_EQ(status(), "");
  game.run(1);
  EXPECT_EQ(log.count("RewardedVideo ad loaded."), 2);
  ASSERT_EQ(game.ads.cards().size(), 1u);
  game.run(1);
  EXPECT_EQ(tipsLeft(), 1);
  EXPECT_EQ(game.ads.createdCount(AdKind::RewardedVideo), 2);
  // Loading another scene destroys the component, which must dispose both ads it created: the one
  // on screen and the one it had replaced.
  ASSERT_FALSE(game.loadText(R"({"objects": []})", "Home"));
  EXPECT_EQ(game.ads.liveCount(), 0) << "the replaced first ad is disposed with its component";
  EXPECT_EQ(log.count("RewardedVideoAdTest was destroyed!"), 1);
}

TEST_F(RewardedVideoTest, DeveloperKeyWorksOnlyInDeveloperModeOnceEnabled) {
  start(/*helperShown=*/false);
  // Set after the scene has started, so the mode has to be read when the key is pressed and not
  // once at start-up.
  game.settings.ads.developerMode = true;
  pressA();
  EXPECT_EQ(tipsLeft(), 0) << "HINTREWARD is still disabled";
  game.object("Helper").setShown(true);
  // Showing Helper is not enough by itself; a frame must run so that Helpeofad2 can enable
  // HINTREWARD before the key is pressed.
  game.run(1);
  pressA();
  pressA();
  EXPECT_EQ(tipsLeft(), 2);
  game.run(5);
  EXPECT_EQ(tipsLeft(), 2) << "one press, one tip";
  game.settings.ads.developerMode = false;
  pressA();
  EXPECT_EQ(tipsLeft(), 2) << "a player's A key hands out nothing";
}

TEST_F(RewardedVideoTest, ImpressionInTheFrameOfASkipCountsBoth) {
  tips = 2;
  config.framesUntilLoaded = 1;
  start();
  // The player presses skip just as the video appears and releases it the frame after, when
  // the impression is delivered.
  auto skip = game.engine.camera().worldToScreen(game.object("Skip").worldPosition());
  // The request is made directly because the pointer is needed for Skip. With one frame per load,
  // the next run(1) both loads the video and shows its card.
  reward().LoadRewardedVideo();
  // The press comes before the card exists, so it belongs to the game, and so does its release
  // although the card is up by then.
  game.engine.input().pointerDown(skip);
  game.run(1);
  ASSERT_EQ(game.ads.cards().size(), 1u);
  // Nothing has changed yet: the skip takes effect on release, and the impression arrives one
  // frame after the card.
  EXPECT_EQ(tipsLeft(), 2);
  game.engine.input().pointerUp(skip);
  game.run(1);
  EXPECT_EQ(game.store.get("level"), 2) << "the skip went through";
  EXPECT_EQ(log.count("RewardedVideo ad logged impression."), 1);
  EXPECT_EQ(tipsLeft(), 1) << "2 - 2 for the skip + 1 for the impression";
}

// A video that cannot be had is not silence: the panel that offers videos opens again and says
// so, and the next request takes the notice away until it fails in turn.
TEST_F(RewardedVideoTest, AVideoThatCannotBeHadReopensTheOfferSayingSo) {
  config.fill = platform::SimulatedAdsConfig::Fill::Never;
  start();
  // Looks at visibility in the scene, so a closed EmptyPanel hides the notice whatever the
  // notice's own flag says.
  auto notice = [&] { return game.object("EmptyPanel/NoVideo").shownInScene(); };
  game.tap("Watch");
  EXPECT_FALSE(notice()) << "still loading";
  game.run(10);
  EXPECT_TRUE(game.object("EmptyPanel").shown());
  EXPECT_TRUE(notice());
  game.object("EmptyPanel").setShown(false);  // the player closes it
  config.fill = platform::SimulatedAdsConfig::Fill::Always;
  // The fixture passes `config` to the network in start(), so a later change has to be handed over
  // again.
  game.ads.configure(config);
  game.tap("Watch");
  // The panel is opened by hand because notice() would be false under a closed panel anyway, which
  // would prove nothing about the request clearing it.
  game.object("EmptyPanel").setShown(true);
  EXPECT_FALSE(notice()) << "a new request clears the notice";
  // Closed again, so that finding it open at the end could only mean that the playing video had
  // opened it.
  game.object("EmptyPanel").setShown(false);
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.cards().empty(); }));
  game.run(1);
  EXPECT_FALSE(game.object("EmptyPanel").shown()) << "a video that plays says nothing";
  EXPECT_EQ(tipsLeft(), 1);
}

}  // namespace
