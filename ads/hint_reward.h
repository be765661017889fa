#pragma once
// HINTREWARD: the rewarded video that grants tips. Each request creates a video for the
// rewarded-video placement, loads it and shows it the moment it has loaded; each impression the
// network logs adds one tip. In developer mode the key A adds a tip too. Helpeofad2 enables it
// when the scene starts.
//
// A request that cannot be had (no fill, an error, no network) tells the player so on the dialog
// the request came from: the first of `noVideoPanels` that was open when the video was asked for
// opens again with the notice of the same place in `noVideoNotices` shown, else `noVideoPanel`
// with `noVideoNotice`. The next request hides the notices again.

#include <string>
#include <vector>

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
  // Other dialogs that offer the video, and their notices.
  std::vector<engine::ObjectRef> noVideoPanels;
  std::vector<engine::ObjectRef> noVideoNotices;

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
  // Where the latest request came from: an index into noVideoPanels, or -1 for noVideoPanel.
  int askedFrom_ = -1;
};

class Helpeofad2 : public engine::Component {
 public:
  engine::ComponentRef<HINTREWARD> HR;

  void onCreate() override;

  static void describe(engine::TypeBuilder<Helpeofad2>& type);
};

}  // namespace ads
