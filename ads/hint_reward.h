#pragma once
// HINTREWARD: the rewarded video that grants tips. Each request creates a video for the
// rewarded-video placement, loads it and shows it the moment it has loaded; each impression the
// network logs adds one tip. In developer mode the key A adds a tip too. Helpeofad2 enables it
// when the scene starts.
//
// A request that cannot be had (no fill, an error, no network) tells the player so: it opens
// `noVideoPanel` with `noVideoNotice` shown; the next request hides the notice again.

#include <string>

#include "ads/ad_services.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace ads {

class HINTREWARD : public engine::Component {
 public:
  engine::TextRef statusLabel;
  // Both may be left empty; the scene uses the panel that offers the video.
  engine::ObjectRef noVideoPanel;
  engine::ObjectRef noVideoNotice;

  void onCreate() override;
  void onUpdate() override;
  void onDestroy() override;

  void LoadRewardedVideo();
  void ShowRewardedVideo();
  void NextScene();

  static void describe(engine::TypeBuilder<HINTREWARD>& type);

 private:
  void loaded();
  void failedToLoad(const std::string& error);
  void closed();
  void activityDestroyed();
  void addTip();
  void sayNoVideo();

  // The ad of the latest request; see Inter for why older ones are kept in `created_`.
  platform::AdHandle rewardedVideoAd;
  bool isLoaded = false;
  bool didClose = false;
  CreatedAds created_;
};

class Helpeofad2 : public engine::Component {
 public:
  engine::ComponentRef<HINTREWARD> HR;

  void onCreate() override;

  static void describe(engine::TypeBuilder<Helpeofad2>& type);
};

}  // namespace ads
