#include "ads/hint_reward.h"

#include "core/saturating.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace ads {

void HINTREWARD::onCreate() {
  if (auto* sdk = adSdk(engine())) sdk->initialize();
}

// The developer key hands out free tips, so it works only in developer mode.
void HINTREWARD::onUpdate() {
  if (adSettings(engine()).developerMode && engine().input().keyWentDown(engine::Key::A)) addTip();
}

// Straight from the store and back within one step: a tip granted or spent earlier in this
// frame counts. A count at the top of its range stays there.
void HINTREWARD::addTip() {
  auto& store = engine().store();
  store.set(core::keys::kTipsLeft, core::saturatingAdd(store.get(core::keys::kTipsLeft), 1));
}

void HINTREWARD::LoadRewardedVideo() {
  statusLabel.set("Loading rewardedVideo ad...");
  noVideoNotice.setShown(false);
  for (auto& notice : noVideoNotices) notice.setShown(false);
  // The dialog's own button asks, so the dialog is still open now, whatever the button closes.
  askedFrom_ = -1;
  for (std::size_t i = 0; i < noVideoPanels.size() && askedFrom_ < 0; ++i)
    if (auto* panel = noVideoPanels[i].get(); panel && panel->shownInScene())
      askedFrom_ = static_cast<int>(i);
  auto* sdk = adSdk(engine());
  if (!sdk) {
    engine::log().warn("HINTREWARD: no ad network is provided; no video is requested");
    sayNoVideo();
    return;
  }
  rewardedVideoAd = sdk->createRewardedVideo(adSettings(engine()).placements.rewardedVideo);
  created_.add(rewardedVideoAd);
  sdk->registerWith(rewardedVideoAd, object().liveness());
  auto self = engine::refTo(*this);
  platform::AdCallbacks c;
  c.loaded = [self] {
    if (auto* h = self.get()) h->loaded();
  };
  c.failedToLoad = [self](const std::string& error) {
    if (auto* h = self.get()) h->failedToLoad(error);
  };
  c.impression = [self] {
    engine::log().info("RewardedVideo ad logged impression.");
    if (auto* h = self.get()) h->addTip();
  };
  c.clicked = [] { engine::log().info("RewardedVideo ad clicked."); };
  c.rewardValidated = [] { engine::log().info("Rewarded video ad validated by server"); };
  c.rewardNotValidated = [] {
    engine::log().info("Rewarded video ad not validated, or no response from server");
  };
  c.closed = [self] {
    if (auto* h = self.get()) h->closed();
  };
  c.activityDestroyed = [self] {
    if (auto* h = self.get()) h->activityDestroyed();
  };
  sdk->setCallbacks(rewardedVideoAd, std::move(c));
  sdk->load(rewardedVideoAd);
}

void HINTREWARD::loaded() {
  engine::log().info("RewardedVideo ad loaded.");
  // Must be set before ShowRewardedVideo is called below, which otherwise refuses and asks for a
  // load.
  isLoaded = true;
  didClose = false;
  auto* sdk = adSdk(engine());
  bool valid = sdk && sdk->isValid(rewardedVideoAd);
  // Visible only briefly: ShowRewardedVideo, called next, empties the label again.
  statusLabel.set(std::string("Ad loaded and is ") + (valid ? "valid" : "invalid") +
                  ". Click show to present!");
  ShowRewardedVideo();
}

void HINTREWARD::failedToLoad(const std::string& error) {
  engine::log().info("RewardedVideo ad failed to load with error: {}", error);
  statusLabel.set("RewardedVideo ad failed to load. Check console for details.");
  sayNoVideo();
}

void HINTREWARD::sayNoVideo() {
  const auto from = static_cast<std::size_t>(askedFrom_);
  if (askedFrom_ < 0 || from >= noVideoNotices.size()) {
    noVideoPanel.setShown(true);
    noVideoNotice.setShown(true);
    return;
  }
  noVideoPanels[from].setShown(true);
  noVideoNotices[from].setShown(true);
}

void HINTREWARD::closed() {
  engine::log().info("Rewarded video ad did close.");
  // Set so that an activityDestroyed arriving after the close returns early and does not log an
  // unclosed video.
  didClose = true;
  created_.dispose(adSdk(engine()), rewardedVideoAd);
}

void HINTREWARD::activityDestroyed() {
  if (didClose) return;
  engine::log().info("Rewarded video activity destroyed without being closed first.");
  engine::log().info("Game should resume. User should not get a reward.");
}

void HINTREWARD::ShowRewardedVideo() {
  if (!isLoaded) {
    statusLabel.set("Ad not loaded. Click load to request an ad.");
    return;
  }
  if (auto* sdk = adSdk(engine())) sdk->show(rewardedVideoAd);
  // Cleared after the show, so a second call without a new load only sets the "not loaded" text.
  isLoaded = false;
  statusLabel.set("");
}

void HINTREWARD::onDestroy() {
  auto* sdk = adSdk(engine());
  if (rewardedVideoAd && sdk) sdk->dispose(rewardedVideoAd);
  created_.disposeAll(sdk);
  engine::log().info("RewardedVideoAdTest was destroyed!");
}

void HINTREWARD::NextScene() {
  engine().requestSceneLoad("InterstitialAdScene");
}

void HINTREWARD::describe(engine::TypeBuilder<HINTREWARD>& t) {
  t.field("statusLabel", &HINTREWARD::statusLabel)
      .field("noVideoPanel", &HINTREWARD::noVideoPanel)
      .field("noVideoNotice", &HINTREWARD::noVideoNotice)
      .field("noVideoPanels", &HINTREWARD::noVideoPanels)
      .field("noVideoNotices", &HINTREWARD::noVideoNotices)
      .op("LoadRewardedVideo", &HINTREWARD::LoadRewardedVideo)
      .op("ShowRewardedVideo", &HINTREWARD::ShowRewardedVideo)
      .op("NextScene", &HINTREWARD::NextScene);
}

void Helpeofad2::onCreate() {
  if (auto* hr = HR.get()) hr->setEnabled(true);
}

void Helpeofad2::describe(engine::TypeBuilder<Helpeofad2>& t) {
  t.field("HR", &Helpeofad2::HR);
}

}  // namespace ads
