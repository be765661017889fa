// Interstitial pacing and the interstitial ad, played through a game scene: levels are solved
// through the controller's verdict, the success panel carries CheckForInter, the next and skip
// buttons and the ad card's close button are clicked through the engine's input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ad_test_support.h"
#include "ads/inter.h"
#include "app/headless_game.h"
#include "core/game_control.h"
#include "core/level_control.h"
#include "engine/log.h"

namespace {

using nlohmann::json;
using platform::AdKind;

// The game scene's frame with 120 level panels and the interstitial chain. With
// `checkerFirst` the LevelChecker comes before the controller in scene order, so its first
// frame step sees the controller's level before the controller has refreshed it.
std::string gameScene(bool checkerFirst = false) {
  json panels = json::array(), objects = json::array();
  for (int i = 0; i <= 120; ++i) panels.push_back("P" + std::to_string(i));
  json controller = {
      {"name", "Controller"},
      {"components", {{{"type", "GameControl"}, {"fields", {{"TruePanel", "TruePanel"}}}}}}};
  json ads = {{"name", "Ads"},
              {"components",
               {{{"type", "LevelChecker"}, {"fields", {{"o", "Ads"}, {"GC", "Controller"}}}},
                {{"type", "Helperofinter"}, {"fields", {{"inter", "Ads"}}}},
                {{"type", "Inter"},
                 {"enabled", false},
                 {"fields", {{"statusLabel", "Status"}, {"lc", "Ads"}}}}}}};
  if (checkerFirst) objects.push_back(ads);
  objects.push_back(controller);
  if (!checkerFirst) objects.push_back(ads);
  objects.push_back({{"name", "Sequencer"},
                     {"components",
                      {{{"type", "LevelControl"},
                        {"fields", {{"Levels", panels}, {"insufficient", "Insufficient"}}}}}}});
  objects.push_back({{"name", "Status"}, {"text", "-"}});
  objects.push_back({{"name", "Insufficient"}, {"shown", false}});
  objects.push_back({{"name", "Skip"},
                     {"size", {100, 60}},
                     {"position", {-250, -500}},
                     {"button", {{"click", "LevelControl.Pass"}}}});
  for (int i = 0; i <= 120; ++i) objects.push_back({{"name", "P" + std::to_string(i)}});
  // Drawn last, so it lies on top of the panels, as a success panel does.
  json next = {{"name", "Next"},
               {"size", {200, 80}},
               {"position", {0, -300}},
               {"button", {{"click", "LevelControl.next"}}}};
  objects.push_back({{"name", "TruePanel"},
                     {"shown", false},
                     {"components", {{{"type", "CheckForInter"}, {"fields", {{"lc", "Ads"}}}}}},
                     {"children", json::array({next})}});
  return json{{"objects", objects}}.dump();
}

class InterstitialTest : public ::testing::Test {
 protected:
  void start(int level, bool checkerFirst = false) {
    game.store.set("level", level);
    game.store.set("keygiven", 1);
    game.ads.configure(config);
    auto error = game.loadText(gameScene(checkerFirst), "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  int requests() const { return game.ads.createdCount(AdKind::Interstitial); }
  std::string status() const { return engine::textOf(&game.object("Status")); }
  // Solves the level on screen and runs until its success panel has been up for a while.
  void solve() {
    gc().setVerdict(true);
    ASSERT_TRUE(ads_test::runUntil(game, [&] { return game.object("TruePanel").shown(); }));
    game.run(20);
  }
  // Closes the ad card if one is up, then presses next.
  void next() {
    if (!game.ads.cards().empty()) ads_test::closeTopCard(game);
    game.tap("Next");
  }

  platform::SimulatedAdsConfig config{.framesUntilLoaded = 3};
  engine::LogCapture log;
  app::HeadlessGame game;
};

TEST_F(InterstitialTest, EveryEvenLevelEndFromTwoTo118MakesOneRequestThatIsShown) {
  start(1);
  std::vector<int> requested, want;
  for (int level = 1; level <= 120; ++level) {
    ASSERT_EQ(game.store.get("level"), level);
    int before = requests(), shownBefore = game.ads.shownCount(AdKind::Interstitial);
    solve();
    if (requests() > before) requested.push_back(level);
    EXPECT_LE(requests() - before, 1) << "level " << level << " asked more than once";
    EXPECT_EQ(game.ads.shownCount(AdKind::Interstitial) - shownBefore, requests() - before)
        << "level " << level << ": each loaded ad is shown at once";
    if (level % 2 == 0 && level <= 118) want.push_back(level);
    next();
  }
  EXPECT_EQ(requested, want);
  EXPECT_EQ(log.count("Interstitial ad did close."), 59);
  EXPECT_EQ(game.ads.liveCount(), 0) << "every closed ad is disposed";
}

TEST_F(InterstitialTest, ShownAdTakesTheClickAndItsCloseButtonDisposesIt) {
  start(2);
  solve();
  ASSERT_EQ(game.ads.cards().size(), 1u);
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(log.contains("Interstitial ad loaded."));
  EXPECT_TRUE(log.contains("Interstitial ad logged impression."));
  game.tap("Next");
  EXPECT_EQ(game.store.get("level"), 2) << "the card lies over the next button";
  ads_test::closeTopCard(game);
  game.run(1);
  EXPECT_TRUE(game.ads.cards().empty());
  EXPECT_EQ(log.count("Interstitial ad did close."), 1);
  EXPECT_FALSE(log.contains("Interstitial activity destroyed without being closed first."));
  EXPECT_EQ(game.ads.liveCount(), 0);
  game.tap("Next");
  EXPECT_EQ(game.store.get("level"), 3);
}

// Ad first: the card appears over the success panel just as the player taps next. The tap
// lands on a card that takes no input yet, so it is neither an ad click nor a press of next; the
// close button comes once the card listens.
TEST_F(InterstitialTest, NextTappedAsTheAdAppearsIsNoAdClick) {
  start(2);
  gc().setVerdict(true);
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.cards().empty(); }));
  ASSERT_TRUE(game.object("TruePanel").shown());
  EXPECT_FALSE(game.ads.cards().back().closable) << "no close button yet";
  game.tap("Next");
  game.run(10);
  game.tap("Next");
  game.run(5);
  EXPECT_FALSE(log.contains("Interstitial ad clicked."));
  EXPECT_EQ(game.store.get("level"), 2) << "the card lies over the next button";
  ads_test::closeTopCard(game);
  game.run(1);
  EXPECT_TRUE(game.ads.cards().empty());
  EXPECT_FALSE(log.contains("Interstitial ad clicked."));
  game.tap("Next");
  EXPECT_EQ(game.store.get("level"), 3);
}

// Next first: the player presses next while the ad still loads and lets go after it appeared.
// The press began on the game, so its release is the game's and carries the player on; the first
// tap on the new level, under the fresh card, is no ad click either.
TEST_F(InterstitialTest, NextPressedBeforeTheAdAppearsStaysTheGamesAndTheNextTapIsNoAdClick) {
  config.framesUntilLoaded = 20;
  start(2);
  gc().setVerdict(true);
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return game.object("TruePanel").shown(); }));
  ASSERT_TRUE(game.ads.cards().empty());
  auto at = [&](const char* name) {
    return game.engine.camera().worldToScreen(game.object(name).worldPosition());
  };
  game.engine.input().pointerDown(at("Next"));
  game.run(1);
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.cards().empty(); }));
  game.engine.input().pointerUp(at("Next"));
  game.run(1);
  EXPECT_EQ(game.store.get("level"), 3) << "next took its own press";
  game.tap("Skip");  // the first tap on level 3, now under the card
  game.run(5);
  EXPECT_FALSE(log.contains("Interstitial ad clicked."));
  EXPECT_FALSE(game.object("Insufficient").shown()) << "the tap went to neither";
  ads_test::closeTopCard(game);
  game.run(1);
  EXPECT_FALSE(log.contains("Interstitial ad clicked."));
  game.tap("Skip");
  EXPECT_TRUE(game.object("Insufficient").shown()) << "with the card gone the game takes taps";
}

TEST_F(InterstitialTest, SkippedEvenLevelCarriesItsRequestToTheNextLevelEnd) {
  game.store.set("tipsLeft", 5);
  start(2);
  game.run(3);
  game.tap("Skip");
  ASSERT_EQ(game.store.get("level"), 3);
  game.run(3);
  EXPECT_EQ(requests(), 0);
  solve();
  EXPECT_EQ(requests(), 1) << "the pending request is made at the end of odd level 3";
  next();
  solve();
  EXPECT_EQ(requests(), 2) << "level 4 decides for itself";
}

TEST_F(InterstitialTest, ControllerLevelStillZeroCountsAsEven) {
  start(1, /*checkerFirst=*/true);
  solve();
  EXPECT_EQ(requests(), 1);
}

TEST_F(InterstitialTest, FailedLoadLogsTheErrorAndShowsNothing) {
  config.fill = platform::SimulatedAdsConfig::Fill::Never;
  config.errorText = "Network unreachable";
  start(2);
  solve();
  EXPECT_EQ(requests(), 1);
  EXPECT_TRUE(log.contains("Interstitial ad failed to load with error: Network unreachable"));
  EXPECT_EQ(status(), "Interstitial ad failed to load. Check console for details.");
  EXPECT_TRUE(game.ads.cards().empty());
  EXPECT_EQ(game.ads.shownCount(AdKind::Interstitial), 0);
}

TEST_F(InterstitialTest, ShowWithoutALoadedAdOnlySetsTheStatus) {
  start(1);
  game.engine.scene()->findComponent<ads::Inter>()->ShowInterstitial();
  EXPECT_EQ(status(), "Ad not loaded. Click load to request an ad.");
  EXPECT_EQ(requests(), 0);
}

// Records the status text at the moment the ad is shown, which the loaded callback sets just
// before it shows the ad.
class StatusAtShow : public platform::AdSdk {
 public:
  StatusAtShow(platform::SimulatedAds& net, app::HeadlessGame& game) : net_(net), game_(game) {}
  void initialize() override { net_.initialize(); }
  platform::AdHandle createInterstitial(const std::string& p) override {
    return net_.createInterstitial(p);
  }
  platform::AdHandle createRewardedVideo(const std::string& p) override {
    return net_.createRewardedVideo(p);
  }
  platform::AdHandle createBanner(const std::string& p, platform::BannerSize s) override {
    return net_.createBanner(p, s);
  }
  void registerWith(platform::AdHandle a, platform::AdOwner o) override { net_.registerWith(a, o); }
  void setCallbacks(platform::AdHandle a, platform::AdCallbacks c) override {
    net_.setCallbacks(a, std::move(c));
  }
  void load(platform::AdHandle a) override { net_.load(a); }
  bool isValid(platform::AdHandle a) const override { return net_.isValid(a); }
  bool show(platform::AdHandle a) override {
    atShow.push_back(engine::textOf(&game_.object("Status")));
    return net_.show(a);
  }
  bool showBannerAtTop(platform::AdHandle a) override { return net_.showBannerAtTop(a); }
  bool showBannerAtBottom(platform::AdHandle a) override { return net_.showBannerAtBottom(a); }
  bool showBannerAt(platform::AdHandle a, float x, float y) override {
    return net_.showBannerAt(a, x, y);
  }
  void dispose(platform::AdHandle a) override { net_.dispose(a); }

  std::vector<std::string> atShow;

 private:
  platform::SimulatedAds& net_;
  app::HeadlessGame& game_;
};

TEST_F(InterstitialTest, LoadedAdIsShownWhetherItReportsValidOrNot) {
  for (bool valid : {true, false}) {
    SCOPED_TRACE(valid ? "valid" : "invalid");
    config.valid = valid;
    StatusAtShow spy(game.ads, game);
    game.engine.services().provide<platform::AdSdk>(spy);
    start(2);
    solve();
    ASSERT_EQ(spy.atShow.size(), 1u);
    EXPECT_EQ(spy.atShow[0], std::string("Ad loaded and is ") + (valid ? "valid" : "invalid") +
                                 ". Click show to present!");
    EXPECT_EQ(game.ads.cards().size(), 1u);
    EXPECT_EQ(status(), "");
    // The scene that uses the spy goes before the spy does.
    game.engine.services().provide<platform::AdSdk>(static_cast<platform::AdSdk&>(game.ads));
    ASSERT_FALSE(game.loadText(R"({"objects": []})", "Home"));
  }
}

TEST_F(InterstitialTest, LeavingTheSceneDisposesEveryAdAndDropsLateCallbacks) {
  struct Case {
    const char* name;
    int requests;      // LoadInterstitial calls before the scene goes
    int framesBefore;  // frames run between the requests and the scene change
  };
  for (const Case& c : {Case{"no request", 0, 0}, Case{"leaves while loading", 1, 1},
                        Case{"two quick requests, the first loaded", 2, 5}}) {
    SCOPED_TRACE(c.name);
    config.framesUntilLoaded = 3;
    start(1);
    auto* inter = game.engine.scene()->findComponent<ads::Inter>();
    for (int i = 0; i < c.requests; ++i) inter->LoadInterstitial();
    game.run(c.framesBefore);
    log.clear();
    ASSERT_FALSE(game.loadText(R"({"objects": []})", "Home"));
    EXPECT_EQ(log.count("InterstitialAdTest was destroyed!"), 1);
    EXPECT_EQ(game.ads.liveCount(), 0);
    game.run(10);
    EXPECT_TRUE(game.ads.cards().empty());
    EXPECT_FALSE(log.contains("Interstitial ad loaded."));
  }
}

}  // namespace
