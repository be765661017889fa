// The simulated ad network on its own: fill by setting and seed, the frames a load takes, and
// delivery only through a live registered object and for an ad not yet disposed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/simulated_ads.h"

namespace {

using platform::AdHandle;
using platform::SimulatedAds;
using platform::SimulatedAdsConfig;
using Fill = SimulatedAdsConfig::Fill;

// Fills in the loaded callback alone. The other callbacks stay as AdCallbacks creates them, for
// tests that care about nothing but the load.
platform::AdCallbacks onLoaded(std::function<void()> f) {
  platform::AdCallbacks c;
  c.loaded = std::move(f);
  return c;
}

class SimulatedAdsTest : public ::testing::Test {
 protected:
  // An interstitial registered with `owner` whose callbacks write into `events`.
  AdHandle interstitial(SimulatedAds& net) {
    // The ad is registered before its callbacks are set, because an unregistered ad delivers none.
    // The callbacks capture the fixture, so they share one `events` list whichever network calls
    // them. A test may call setCallbacks again on the returned ad to put its own in their place.
    AdHandle ad = net.createInterstitial("1111111111111111_2222222222222222");
    net.registerWith(ad, owner);
    platform::AdCallbacks c;
    c.loaded = [this] { events.push_back("loaded"); };
    c.failedToLoad = [this](const std::string& e) { events.push_back("failed: " + e); };
    c.impression = [this] { events.push_back("impression"); };
    c.closed = [this] { events.push_back("closed"); };
    c.activityDestroyed = [this] { events.push_back("destroyed"); };
    net.setCallbacks(ad, c);
    return ad;
  }
  // Whether each of `n` loads fills, in order.
  std::vector<bool> fills(SimulatedAdsConfig config, int n) {
    // A new network for each call starts the random sequence from the seed again, which is what
    // lets two calls with equal settings be compared.
    SimulatedAds net(config);
    std::vector<bool> result;
    for (int i = 0; i < n; ++i) {
      AdHandle ad = interstitial(net);
      net.load(ad);
      // One step is all a load gets, so the settings passed in must have framesUntilLoaded = 1.
      // With a larger value each ad would still be loading here and count as unfilled.
      net.step(0.016f);
      result.push_back(net.state(ad) == SimulatedAds::State::Loaded);
      net.dispose(ad);
    }
    return result;
  }

  // Stands for the game object that receives the callbacks. The network does not keep it alive:
  // resetting this pointer ends delivery.
  std::shared_ptr<const bool> owner = std::make_shared<const bool>(true);
  std::vector<std::string> events;
};

TEST_F(SimulatedAdsTest, FillFollowsTheSettingAndTheSeed) {
  auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
  EXPECT_EQ(count(fills({.fill = Fill::Always, .framesUntilLoaded = 1}, 50)), 50);
  EXPECT_EQ(count(fills({.fill = Fill::Never, .framesUntilLoaded = 1}, 50)), 0);
  EXPECT_EQ(count(fills({.fill = Fill::Rate, .fillRate = 0, .framesUntilLoaded = 1}, 50)), 0);
  EXPECT_EQ(count(fills({.fill = Fill::Rate, .fillRate = 1, .framesUntilLoaded = 1}, 50)), 50);
  // Half of 200 loads is 100 expected fills. The bounds of 60 and 140 lie more than five standard
  // deviations (about 7 each) away, so they catch a wrong rate without depending on the exact
  // sequence.
  SimulatedAdsConfig half{.fill = Fill::Rate, .fillRate = 0.5, .seed = 7, .framesUntilLoaded = 1};
  auto first = fills(half, 200);
  EXPECT_EQ(fills(half, 200), first) << "one seed, one sequence";
  EXPECT_GT(count(first), 60);
  EXPECT_LT(count(first), 140);
  half.seed = 8;
  EXPECT_NE(fills(half, 200), first);
}

TEST_F(SimulatedAdsTest, LoadTakesTheSetFramesAndFailureCarriesTheErrorText) {
  SimulatedAds net({.fill = Fill::Never, .framesUntilLoaded = 4, .errorText = "Busy"});
  AdHandle ad = interstitial(net);
  net.load(ad);
  // Three of the four frames pass without any callback; the fourth step delivers the failure with
  // the configured text.
  for (int i = 0; i < 3; ++i) net.step(0.016f);
  EXPECT_TRUE(events.empty());
  net.step(0.016f);
  EXPECT_EQ(events, std::vector<std::string>{"failed: Busy"});
  // An ad whose load failed has nothing to present, so show() refuses it.
  EXPECT_FALSE(net.show(ad));
}

TEST_F(SimulatedAdsTest, CallbacksGoOnlyThroughALiveRegisteredObjectAndAnUndisposedAd) {
  struct Case {
    const char* name;
    bool registered, ownerGone, disposed;
    bool delivered;
  };
  for (const Case& c : {Case{"registered and live", true, false, false, true},
                        Case{"never registered", false, false, false, false},
                        Case{"object gone", true, true, false, false},
                        Case{"ad disposed", true, false, true, false}}) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by all the cases in this loop. The events and the owner are renewed
    // each time, because an earlier case may have left an event behind or dropped the owner.
    events.clear();
    owner = std::make_shared<const bool>(true);
    SimulatedAds net({.framesUntilLoaded = 1});
    AdHandle ad = net.createInterstitial("1111111111111111_2222222222222222");
    if (c.registered) net.registerWith(ad, owner);
    net.setCallbacks(ad, onLoaded([this] { events.push_back("loaded"); }));
    net.load(ad);
    // The owner or the ad goes away after load() but before the step that would deliver, so the
    // check must be made at delivery and not when the load is requested.
    if (c.ownerGone) owner.reset();
    if (c.disposed) net.dispose(ad);
    net.step(0.016f);
    EXPECT_EQ(events.size(), c.delivered ? 1u : 0u);
  }
}

TEST_F(SimulatedAdsTest, CallbackMayDisposeItsOwnAd) {
  SimulatedAds net({.framesUntilLoaded = 1});
  AdHandle ad = interstitial(net);
  // Replaces the recording callbacks with one that disposes the ad while the network is still in
  // the middle of calling it. The network must not touch the ad's freed state afterwards.
  net.setCallbacks(ad, onLoaded([&] {
                     events.push_back("loaded");
                     net.dispose(ad);
                   }));
  net.load(ad);
  net.step(0.016f);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  EXPECT_EQ(net.liveCount(), 0);
  EXPECT_NO_FATAL_FAILURE(net.dispose(ad)) << "a second dispose is harmless";
}

TEST_F(SimulatedAdsTest, CardTakesEveryPressAndClosesOnlyFromItsButton) {
  SimulatedAds net({.framesUntilLoaded = 1});
  AdHandle ad = interstitial(net);
  EXPECT_FALSE(net.pointerDown(100, 100)) << "nothing on screen: the game gets the press";
  EXPECT_FALSE(net.pointerUp(100, 100));
  net.load(ad);
  net.step(0.016f);
  ASSERT_TRUE(net.show(ad));
  // The card ignores input for its first moments, so the whole delay is stepped through before the
  // button is tried.
  net.step(platform::kCardInputDelay);
  auto close = net.cards().at(0).closeButton;
  float cx = close.x + close.width / 2, cy = close.y + close.height / 2;
  EXPECT_TRUE(net.pointerDown(cx, cy));
  // A close needs both press and release on the button. This release is still taken by the card,
  // so the game does not see it, and a fresh press is needed for the next attempt.
  EXPECT_TRUE(net.pointerUp(300, 600)) << "released off the button: no close";
  EXPECT_EQ(net.cards().size(), 1u);
  EXPECT_TRUE(net.pointerDown(cx, cy));
  EXPECT_TRUE(net.pointerUp(cx, cy));
  EXPECT_TRUE(net.cards().empty());
  net.step(0.016f);
  // The full order is compared at once: the impression follows the load, and the destroyed
  // activity is reported after the close, not in its place.
  std::vector<std::string> want = {"loaded", "impression", "closed", "destroyed"};
  EXPECT_EQ(events, want);
}

// A tap meant for the game never becomes an ad click: the card takes no input for its first
// 0.8 s, has no close button until then, and a press that began before it appeared, or before
// it listened, is never delivered to it, whenever it is released.
TEST_F(SimulatedAdsTest, CardTakesNoTapAimedAtTheGameAndNoPressBegunBeforeItListened) {
  const float frame = 1.0f / 60;
  struct Case {
    const char* name;
    float downAt, upAt;  // seconds after the card was shown; negative: before it was
    bool layerTakesUp;   // the release is the ad layer's, not the game's
    bool click;
  };
  for (const Case& c : {Case{"pressed before, released at once", -1, 0.05f, false, false},
                        Case{"pressed before, released late", -1, 1.5f, false, false},
                        Case{"tapped as it appears", 0.05f, 0.1f, true, false},
                        Case{"pressed early, released late", 0.5f, 1.2f, true, false},
                        Case{"tapped once it listens", 0.85f, 0.9f, true, true}}) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    SimulatedAds net({.framesUntilLoaded = 1});
    AdHandle ad = interstitial(net);
    platform::AdCallbacks cb;
    // Showing from inside the loaded callback puts the card up in the very step that finishes the
    // load, so the time of each case is counted from the end of that step.
    cb.loaded = [&] { net.show(ad); };
    cb.clicked = [&] { ++clicks; };
    net.setCallbacks(ad, cb);
    net.load(ad);
    // A negative time means the press happens before the step that shows the card. The layer
    // declines it, and must then leave its release to the game as well.
    if (c.downAt < 0) {
      EXPECT_FALSE(net.pointerDown(100, 300)) << "nothing shown: the game's press";
    }
    net.step(frame);  // loads and shows; time counts from here
    ASSERT_EQ(net.cards().size(), 1u);
    float t = 0;
    // Steps on to `when` seconds after the card was shown, continuing from the last call. The
    // small tolerance absorbs float rounding: 0.05 s is exactly 3 frames of 1/60 s, and a sum
    // falling just short of it would otherwise add a fourth.
    auto until = [&](float when) {
      for (; t + 1e-4f < when; t += frame) net.step(frame);
    };
    if (c.downAt >= 0) {
      until(c.downAt);
      EXPECT_TRUE(net.pointerDown(100, 300)) << "the card covers the game";
    }
    until(c.upAt);
    EXPECT_EQ(net.pointerUp(100, 300), c.layerTakesUp);
    // Gives a pending click a frame to be delivered, so that a count of zero means there was none
    // and not that it was still waiting.
    net.step(frame);
    EXPECT_EQ(clicks, c.click ? 1 : 0);
  }
}

TEST_F(SimulatedAdsTest, CloseButtonDoesNothingBeforeTheCardListens) {
  SimulatedAds net({.framesUntilLoaded = 1});
  AdHandle ad = interstitial(net);
  net.load(ad);
  net.step(0.016f);
  ASSERT_TRUE(net.show(ad));
  // Stops 0.05 s short of the delay. The later step of 0.1 s then carries the card 0.05 s past it,
  // so both sides of the limit are checked.
  net.step(platform::kCardInputDelay - 0.05f);
  auto card = net.cards().at(0);
  EXPECT_FALSE(card.takesInput);
  EXPECT_FALSE(card.closable) << "no close button yet";
  auto close = card.closeButton;
  // The early press and release are swallowed, not passed on to the game, yet they close nothing.
  // Calling close() directly is refused in the same way.
  EXPECT_TRUE(net.pointerDown(close.x + 1, close.y + 1));
  EXPECT_TRUE(net.pointerUp(close.x + 1, close.y + 1));
  EXPECT_FALSE(net.close(ad));
  EXPECT_EQ(net.cards().size(), 1u);
  net.step(0.1f);
  // Read from the network again, because `card` is a copy taken before the delay had passed.
  EXPECT_TRUE(net.cards().at(0).takesInput);
  EXPECT_TRUE(net.cards().at(0).closable);
  EXPECT_TRUE(net.close(ad));
}

// A banner is kept wholly on the 360 x 640 screen, wherever it is asked to stand.
TEST_F(SimulatedAdsTest, BannerIsMovedInToTheEdgeItWouldHangOver) {
  // The lowest allowed y is 640 minus the height, so a 50-high banner asked for at 840 stands at
  // 590. The 300-wide rectangle may start at x = 60 at most, so 200 becomes 60. Banners 360 wide
  // fill the screen and end at x = 0. The last case already fits and stays put.
  struct Case {
    platform::BannerSize size;
    float x, y;
    platform::AdRect want;
  };
  using platform::BannerSize;
  for (const Case& c : {Case{BannerSize::Height50, 0, 840, {0, 590, 360, 50}},
                        Case{BannerSize::Height50, 0, 400, {0, 400, 360, 50}},
                        Case{BannerSize::Height50, 20, -30, {0, 0, 360, 50}},
                        Case{BannerSize::Height90, 0, 600, {0, 550, 360, 90}},
                        Case{BannerSize::Rectangle250, 200, 500, {60, 390, 300, 250}},
                        Case{BannerSize::Rectangle250, 10, 20, {10, 20, 300, 250}}}) {
    SimulatedAds net({.framesUntilLoaded = 1});
    // No owner is registered and no callbacks are set; loading and showing a banner do not depend
    // on either.
    AdHandle ad = net.createBanner("1111111111111111_3333333333333333", c.size);
    net.load(ad);
    net.step(0.016f);
    ASSERT_TRUE(net.showBannerAt(ad, c.x, c.y));
    EXPECT_EQ(net.banners().at(0).rect, c.want) << c.x << ", " << c.y;
  }
}

}  // namespace
