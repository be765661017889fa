#pragma once
// Inter: the interstitial ad. Each request creates an ad for the interstitial placement, loads
// it and shows it the moment it has loaded; progress goes to a status text and the debug log.

#include <string>

#include "ads/ad_services.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace ads {

class LevelChecker;

class Inter : public engine::Component {
 public:
  engine::TextRef statusLabel;
  engine::ComponentRef<LevelChecker> lc;  // wired in the scene; no step uses it

  void onCreate() override;
  void onDestroy() override;

  void LoadInterstitial();
  void ShowInterstitial();
  void NextScene();

  static void describe(engine::TypeBuilder<Inter>& type);

 private:
  void loaded();
  void failedToLoad(const std::string& error);
  void closed();
  void activityDestroyed();

  // The ad of the latest request. A new request replaces it without disposing the old ad,
  // whose callbacks then act on the new one; `created_` disposes them all at the end.
  platform::AdHandle interstitialAd;
  bool isLoaded = false;
  bool didClose = false;
  CreatedAds created_;
};

}  // namespace ads
