/*
 * Runs an interstitial from request to disposal, reporting progress in the status text and the
 * log. LoadInterstitial creates the ad, records it in `created_`, sets the callbacks and starts
 * the load; the loaded callback goes straight on to ShowInterstitial. `isLoaded` is set by a load
 * and used up by a show, and `didClose` separates a normal close from an activity destroyed early.
 * NextScene asks the engine for the banner's scene.
 */
#include "ads/inter.h"

#include "ads/interstitial_pacing.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace ads {

void Inter::onCreate() {
  if (auto* sdk = adSdk(engine())) sdk->initialize();
}

void Inter::LoadInterstitial() {
  statusLabel.set("Loading interstitial ad...");
  auto* sdk = adSdk(engine());
  if (!sdk) {
    engine::log().warn("Inter: no ad network is provided; no interstitial is requested");
    return;
  }
  interstitialAd = sdk->createInterstitial(adSettings(engine()).placements.interstitial);
  // Recorded before anything else is done with the ad, so it is still known once a later request
  // overwrites the handle.
  created_.add(interstitialAd);
  sdk->registerWith(interstitialAd, object().liveness());
  // The callbacks that need the component check this reference when they run; those that only log
  // capture nothing and work without it.
  auto self = engine::refTo(*this);
  platform::AdCallbacks c;
  c.loaded = [self] {
    if (auto* i = self.get()) i->loaded();
  };
  c.failedToLoad = [self](const std::string& error) {
    if (auto* i = self.get()) i->failedToLoad(error);
  };
  c.impression = [] { engine::log().info("Interstitial ad logged impression."); };
  c.clicked = [] { engine::log().info("Interstitial ad clicked."); };
  c.closed = [self] {
    if (auto* i = self.get()) i->closed();
  };
  c.activityDestroyed = [self] {
    if (auto* i = self.get()) i->activityDestroyed();
  };
  // Callbacks first, then the load, so that a result reported at once is still heard.
  sdk->setCallbacks(interstitialAd, std::move(c));
  sdk->load(interstitialAd);
}

void Inter::loaded() {
  engine::log().info("Interstitial ad loaded.");
  // ShowInterstitial at the end of this method tests the flag, so it has to be set first.
  isLoaded = true;
  didClose = false;
  auto* sdk = adSdk(engine());
  bool valid = sdk && sdk->isValid(interstitialAd);
  statusLabel.set(std::string("Ad loaded and is ") + (valid ? "valid" : "invalid") +
                  ". Click show to present!");
  ShowInterstitial();
}

void Inter::failedToLoad(const std::string& error) {
  engine::log().info("Interstitial ad failed to load with error: {}", error);
  statusLabel.set("Interstitial ad failed to load. Check console for details.");
}

void Inter::closed() {
  engine::log().info("Interstitial ad did close.");
  // Keeps activityDestroyed quiet when it follows a close; loaded() resets it for the next ad.
  didClose = true;
  created_.dispose(adSdk(engine()), interstitialAd);
}

void Inter::activityDestroyed() {
  if (didClose) return;
  engine::log().info("Interstitial activity destroyed without being closed first.");
  engine::log().info("Game should resume.");
}

void Inter::ShowInterstitial() {
  if (!isLoaded) {
    statusLabel.set("Ad not loaded. Click load to request an ad.");
    return;
  }
  if (auto* sdk = adSdk(engine())) sdk->show(interstitialAd);
  // One load allows one show; another call before the next load only changes the status text.
  isLoaded = false;
  statusLabel.set("");
}

void Inter::onDestroy() {
  auto* sdk = adSdk(engine());
  if (interstitialAd && sdk) sdk->dispose(interstitialAd);
  created_.disposeAll(sdk);
  engine::log().info("InterstitialAdTest was destroyed!");
}

void Inter::NextScene() {
  engine().requestSceneLoad("AdViewScene");
}

void Inter::describe(engine::TypeBuilder<Inter>& t) {
  t.field("statusLabel", &Inter::statusLabel)
      .field("lc", &Inter::lc)
      .op("LoadInterstitial", &Inter::LoadInterstitial)
      .op("ShowInterstitial", &Inter::ShowInterstitial)
      .op("NextScene", &Inter::NextScene);
}

}  // namespace ads
