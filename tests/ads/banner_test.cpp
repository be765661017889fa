// The banner: enabled by its helper, loaded and shown at the fixed place, its three positions,
// the orientation change, reloading, a failed load and leaving the scene.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "ad_test_support.h"
#include "ads/ad_view_scene.h"
#include "app/headless_game.h"
#include "engine/log.h"

namespace {

using platform::AdRect;

// The banner component starts disabled; its helper sits on a hidden object until a test shows it.
const char* kScene = R"({"objects": [
  {"name": "Banner", "components": [
      {"type": "AdViewScene", "enabled": false, "fields": {"statusLabel": "Status"}}]},
  {"name": "Helper", "shown": false, "components": [
      {"type": "HelperOfAd", "fields": {"adb": "Banner"}}]},
  {"name": "Status", "text": "-"}
]})";

// Plays the banner in a headless game against the simulated ad network. SetUp() stops before any
// ad is requested, so a test can still change `config` and configure again; enable() then starts
// the load, and enableAndLoad() also waits until the strip is on screen.
class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.ads.configure(config);
    auto error = game.loadText(kScene);
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  void enable() {
    game.object("Helper").setShown(true);
    game.run(1);
  }
  void enableAndLoad() {
    enable();
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.banners().empty(); }));
  }
  ads::AdViewScene& banner() { return *game.engine.scene()->findComponent<ads::AdViewScene>(); }
  std::string status() const { return engine::textOf(&game.object("Status")); }
  AdRect strip() const {
    auto strips = game.ads.banners();
    // With no strip this gives a rectangle that equals none of the expected places, so a
    // comparison fails instead of reading an empty list.
    return strips.empty() ? AdRect{-1, -1, 0, 0} : strips.back().rect;
  }
  void turn(platform::Orientation o, int width, int height) {
    // Orientation and size both change before the frame runs, so the banner sees them together.
    // Passing the current orientation makes it a plain size change.
    game.device.currentOrientation = o;
    game.engine.setWindowSize(width, height);
    game.run(1);
  }

  // `log` is declared before `game`, so it is built first and destroyed last and covers the game's
  // whole life.
  platform::SimulatedAdsConfig config{.framesUntilLoaded = 3};
  engine::LogCapture log;
  app::HeadlessGame game;
};

// In density-2 units of the 360 x 640 screen: y = 840 lies below the screen, so the loaded
// banner is moved up until it sits wholly on the bottom edge.
const AdRect kAtLoad{0, 590, 360, 50}, kCustom{0, 400, 360, 50}, kTop{0, 0, 360, 50},
    kBottom{0, 590, 360, 50};

TEST_F(BannerTest, HelperEnablesItAndTheStatusFollowsTheLoad) {
  // The scene gives the label "-", so this text was written during loading or the first frame,
  // while the component was still disabled.
  EXPECT_EQ(status(), "783747");
  EXPECT_EQ(game.ads.createdCount(platform::AdKind::Banner), 0);
  enable();
  EXPECT_EQ(status(), "Loading Banner...");
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.banners().empty(); }));
  EXPECT_EQ(status(), "Banner loaded and is valid.");
  EXPECT_EQ(strip(), kAtLoad);
  // kAtLoad and kBottom are the same rectangle, so the strip alone cannot show which position is
  // held; position() can.
  EXPECT_EQ(banner().position(), ads::AdPosition::Bottom) << "bottom waits for the next apply";
  game.run(1);
  EXPECT_EQ(status(), "Banner logged impression.");
  auto r = strip();
  // The point is (100, 615), the strip's middle height: 590 + 50 / 2.
  ads_test::clickAdScreen(game, r.x + 100, r.y + r.height / 2);
  EXPECT_EQ(status(), "Banner clicked.");
}

// What the player sees on the 720 x 1280 canvas (origin at the centre, y up): the strip fills the
// bottom 100 units, the strip the level layouts keep clear, and the custom place is 800 down.
TEST_F(BannerTest, OnTheCanvasTheLoadedBannerFillsTheBottomStripAndTheCustomPlaceIs800Down) {
  enableAndLoad();
  auto corners = [&] {
    AdRect r = strip();
    return std::pair{ads::adScreenToCanvas(game.engine.camera(), {r.x, r.y}),
                     ads::adScreenToCanvas(game.engine.camera(), {r.x + r.width, r.y + r.height})};
  };
  auto [topLeft, bottomRight] = corners();
  EXPECT_EQ(topLeft.x, -360);
  EXPECT_EQ(topLeft.y, -540);
  EXPECT_EQ(bottomRight.x, 360);
  EXPECT_EQ(bottomRight.y, -640);
  banner().ChangePosition();
  std::tie(topLeft, bottomRight) = corners();
  EXPECT_EQ(640 - topLeft.y, 800);
  EXPECT_EQ(topLeft.y - bottomRight.y, 100);
}

TEST_F(BannerTest, InvalidBannerSaysSo) {
  config.valid = false;
  // SetUp() has already passed the old values on, so the change needs a second configure() before
  // the banner is enabled. The strip still appears; only the status differs.
  game.ads.configure(config);
  enableAndLoad();
  EXPECT_EQ(status(), "Banner loaded and is invalid.");
}

TEST_F(BannerTest, ChangePositionCyclesCustomTopBottom) {
  enableAndLoad();
  // The fourth step shows that the cycle wraps from bottom back to custom.
  for (const AdRect& want : {kCustom, kTop, kBottom, kCustom}) {
    banner().ChangePosition();
    EXPECT_EQ(strip(), want);
  }
}

TEST_F(BannerTest, TurningTheScreenAppliesTheHeldPositionOnce) {
  enableAndLoad();
  turn(platform::Orientation::Portrait, 360, 640);
  EXPECT_EQ(strip(), kAtLoad) << "a size change without a turn moves nothing";
  turn(platform::Orientation::LandscapeLeft, 1280, 720);
  // A turn applies the held position without stepping the cycle; a step would have given kCustom
  // here.
  EXPECT_EQ(strip(), kBottom) << "the position held since the load";
  banner().ChangePosition();
  ASSERT_EQ(strip(), kCustom);
  turn(platform::Orientation::LandscapeLeft, 1920, 1080);
  EXPECT_EQ(strip(), kCustom) << "the new orientation was recorded";
  turn(platform::Orientation::Portrait, 720, 1280);
  // This turn is a real one and applies custom again; a step would have given kTop.
  EXPECT_EQ(strip(), kCustom);
}

// 390 x 844 points, 47 over the notch and 34 under the home indicator: the SDK's screen is the
// phone's (360 x 779 units), its safe area 360 x 721 from 26 down.
TEST_F(BannerTest, OnANotchedPhoneTheStripsKeepToTheSafeAreaAndFollowAChangeOfScreen) {
  game.engine.setWindowSize(390, 844);
  game.engine.setSafeInsets({0, 47, 0, 34});
  enableAndLoad();
  const platform::AdScreen& screen = game.ads.screen();
  EXPECT_NEAR(screen.width, 360, 0.01);
  EXPECT_NEAR(screen.height, 844 / (390 / 360.0f), 0.05);
  EXPECT_NEAR(screen.safe.y, 47 / (390 / 360.0f), 0.05);
  const float bottom = screen.safe.y + screen.safe.height;
  EXPECT_NEAR(bottom, (844 - 34) / (390 / 360.0f), 0.05);
  auto y = [&] { return strip().y; };
  EXPECT_FLOAT_EQ(y(), bottom - 50) << "840 down is below the safe area: moved up onto its edge";
  banner().ChangePosition();
  EXPECT_FLOAT_EQ(y(), 400) << "custom: as asked, inside the safe area";
  banner().ChangePosition();
  EXPECT_FLOAT_EQ(y(), screen.safe.y) << "top: under the notch, not behind it";
  banner().ChangePosition();
  EXPECT_FLOAT_EQ(y(), bottom - 50) << "bottom: over the home indicator";
  // A taller screen, the banner still shown at the bottom: it stays on the bottom edge.
  game.engine.setSafeInsets({});
  game.engine.setWindowSize(390, 900);
  game.run(1);
  EXPECT_NEAR(strip().y + strip().height, 900 / (390 / 360.0f), 0.05);
  EXPECT_EQ(strip().x, 0);
  // A landscape window: the phone's column in its middle, the strip across it.
  game.engine.setWindowSize(1280, 720);
  game.run(1);
  EXPECT_EQ(strip(), kBottom);
}

TEST_F(BannerTest, SizeChangeBeforeTheLoadShowsNothing) {
  enable();
  // enable() and turn() run one frame each, fewer than the three the load needs, so the banner is
  // still loading here.
  turn(platform::Orientation::LandscapeLeft, 1280, 720);
  EXPECT_TRUE(game.ads.banners().empty());
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.banners().empty(); }));
  EXPECT_EQ(strip(), kAtLoad);
}

TEST_F(BannerTest, LoadingAgainDisposesTheFirstBanner) {
  enableAndLoad();
  banner().LoadBanner();
  EXPECT_EQ(game.ads.createdCount(platform::AdKind::Banner), 2);
  // Two were created and one is live before another frame runs, so the first is disposed when the
  // new load is requested, not when it finishes.
  EXPECT_EQ(game.ads.liveCount(), 1);
  EXPECT_TRUE(game.ads.banners().empty()) << "the old strip left the screen";
  ASSERT_TRUE(ads_test::runUntil(game, [&] { return !game.ads.banners().empty(); }));
  EXPECT_EQ(game.ads.banners().size(), 1u);
}

TEST_F(BannerTest, FailedLoadShowsTheErrorAndLogsNothing) {
  config.fill = platform::SimulatedAdsConfig::Fill::Never;
  config.errorText = "Timeout";
  game.ads.configure(config);
  enable();
  // Drops the lines logged up to the request, so the empty log below speaks only for the failure.
  log.clear();
  // Ten frames are well past the three a load takes, so the failure has been reported by then.
  game.run(10);
  EXPECT_EQ(status(), "Banner failed to load with error: Timeout");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(game.ads.banners().empty());
}

TEST_F(BannerTest, LeavingTheSceneDisposesTheBanner) {
  enableAndLoad();
  // loadText() returns an error or nothing, so false means the empty scene replaced the old one
  // and took the banner component with it.
  ASSERT_FALSE(game.loadText(R"({"objects": []})", "Home"));
  EXPECT_EQ(log.count("AdViewTest was destroyed!"), 1);
  EXPECT_EQ(game.ads.liveCount(), 0);
  EXPECT_TRUE(game.ads.banners().empty());
}

}  // namespace
