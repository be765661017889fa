/*
 * Requests a banner when the component is enabled and moves it between three places. The request
 * goes through LoadBanner, and the network answers through callbacks, of which the loaded one
 * shows the banner and the others only change the status text. The position and the screen
 * orientation are remembered, so that a size change can tell a turn of the screen from other
 * changes and apply the position again. NextScene asks the engine for the rewarded video's scene.
 */
#include "ads/ad_view_scene.h"

#include "ads/ad_services.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace ads {

namespace {
// Where the banner goes, in the SDK's screen coordinates (see platform/simulated_ads.h).
constexpr float kLoadedX = 0, kLoadedY = 840;
constexpr float kCustomX = 0, kCustomY = 400;
}  // namespace

void AdViewScene::onCreate() {
  if (auto* sdk = adSdk(engine())) sdk->initialize();
  statusLabel.set("783747");
}

void AdViewScene::onEnable() {
  LoadBanner();
}

void AdViewScene::LoadBanner() {
  auto* sdk = adSdk(engine());
  // The earlier banner is disposed before its handle is overwritten, since this class keeps no
  // list of older ads.
  if (adView && sdk) sdk->dispose(adView);
  statusLabel.set("Loading Banner...");
  if (!sdk) {
    engine::log().warn("AdViewScene: no ad network is provided; no banner is requested");
    // onRectSizeChanged tests this handle, so clearing it keeps a turn of the screen from
    // positioning a banner that was never created.
    adView = {};
    return;
  }
  adView =
      sdk->createBanner(adSettings(engine()).placements.banner, platform::BannerSize::Height50);
  sdk->registerWith(adView, object().liveness());
  currentAdViewPosition = AdPosition::Bottom;
  // The callbacks capture this reference instead of `this` and check it on each call, so one that
  // arrives after the component is gone does nothing.
  auto self = engine::refTo(*this);
  platform::AdCallbacks c;
  c.loaded = [self] {
    if (auto* a = self.get()) a->loaded();
  };
  c.failedToLoad = [self](const std::string& error) {
    if (auto* a = self.get()) a->statusLabel.set("Banner failed to load with error: " + error);
  };
  c.impression = [self] {
    if (auto* a = self.get()) a->statusLabel.set("Banner logged impression.");
  };
  c.clicked = [self] {
    if (auto* a = self.get()) a->statusLabel.set("Banner clicked.");
  };
  // The callbacks are set before the load starts, so they are in place however soon the network
  // reports a result.
  sdk->setCallbacks(adView, std::move(c));
  sdk->load(adView);
}

// Shown at the fixed place although the position reads bottom: bottom takes effect the next
// time the position is applied.
void AdViewScene::loaded() {
  // Noted even without a network; later size changes are compared with the orientation the banner
  // was loaded in.
  currentScreenOrientation = engine().device().orientation();
  auto* sdk = adSdk(engine());
  if (!sdk) return;
  sdk->showBannerAt(adView, kLoadedX, kLoadedY);
  statusLabel.set(std::string("Banner loaded and is ") +
                  (sdk->isValid(adView) ? "valid" : "invalid") + ".");
}

// LoadBanner leaves the position at Bottom, so the first call after a load moves the banner to
// Custom at (0, 400), the second to the top and the third to the bottom.
void AdViewScene::ChangePosition() {
  switch (currentAdViewPosition) {
    case AdPosition::Top:
      SetAdViewPosition(AdPosition::Bottom);
      break;
    case AdPosition::Bottom:
      SetAdViewPosition(AdPosition::Custom);
      break;
    case AdPosition::Custom:
      SetAdViewPosition(AdPosition::Top);
      break;
  }
}

void AdViewScene::SetAdViewPosition(AdPosition position) {
  if (auto* sdk = adSdk(engine())) {
    switch (position) {
      case AdPosition::Custom:
        sdk->showBannerAt(adView, kCustomX, kCustomY);
        break;
      case AdPosition::Top:
        sdk->showBannerAtTop(adView);
        break;
      case AdPosition::Bottom:
        sdk->showBannerAtBottom(adView);
        break;
    }
  }
  // Recorded even when there is no network to move the banner, so ChangePosition keeps cycling.
  currentAdViewPosition = position;
}

void AdViewScene::onRectSizeChanged() {
  if (!adView) return;
  auto now = engine().device().orientation();
  // Before the first load the stored orientation is empty and equals no value, so a size change
  // then applies the position and stores the orientation.
  if (currentScreenOrientation == now) return;
  SetAdViewPosition(currentAdViewPosition);
  currentScreenOrientation = now;
}

void AdViewScene::onDestroy() {
  if (auto* sdk = adSdk(engine()); sdk && adView) sdk->dispose(adView);
  engine::log().info("AdViewTest was destroyed!");
}

void AdViewScene::NextScene() {
  engine().requestSceneLoad("RewardedVideoAdScene");
}

void AdViewScene::describe(engine::TypeBuilder<AdViewScene>& t) {
  t.field("statusLabel", &AdViewScene::statusLabel)
      .op("LoadBanner", &AdViewScene::LoadBanner)
      .op("ChangePosition", &AdViewScene::ChangePosition)
      .op("NextScene", &AdViewScene::NextScene);
}

void HelperOfAd::onCreate() {
  if (auto* a = adb.get()) a->setEnabled(true);
}

void HelperOfAd::describe(engine::TypeBuilder<HelperOfAd>& t) {
  t.field("adb", &HelperOfAd::adb);
}

}  // namespace ads
