#pragma once
// The advertising SDK, as the game's ad components use it: interstitials, rewarded videos and
// banners, each created for a placement id, registered with a scene object, given callbacks,
// loaded, shown and disposed. Only these operations exist; nothing else of an ad network is
// relied on. What an SDK shows over the game is its overlay (ad_overlay.h). The game ships the
// simulated network (simulated_ads.h) behind both.
//
// Threading and delivery: every callback runs on the frame-loop thread, between frame steps,
// and only while the scene object the ad was registered with lives. An ad that is disposed
// delivers nothing more.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// An ad object of the SDK, by number. The SDK owns the ad; the handle is a plain value that may
// outlive it (an operation on a disposed ad does nothing). A default handle is "no ad".
struct AdHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const AdHandle&, const AdHandle&) = default;
};

enum class AdKind { Interstitial, RewardedVideo, Banner };

// The SDK's three banner sizes; the game uses the smallest.
enum class BannerSize { Height50, Height90, Rectangle250 };

// The ad placement ids of the game: each two decimal numbers of 16 digits joined by "_", the
// first being the game's id on the ad network.
struct AdPlacements {
  std::string interstitial = "4471023985516230_4471023985516231";
  std::string rewardedVideo = "4471023985516230_4471023985516232";
  std::string banner = "4471023985516230_4471023985516233";
};

// Whether `id` has the placement id form: 16 digits, "_", 16 digits.
inline bool isPlacementId(const std::string& id) {
  if (id.size() != 33 || id[16] != '_') return false;
  for (std::size_t i = 0; i < id.size(); ++i)
    if (i != 16 && (id[i] < '0' || id[i] > '9')) return false;
  return true;
}

// What an ad reports. Unset callbacks are skipped. The reward callbacks come only from rewarded
// videos, closed and activityDestroyed only from interstitials and videos.
struct AdCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> failedToLoad;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> rewardValidated;
  std::function<void()> rewardNotValidated;
  std::function<void()> closed;
  std::function<void()> activityDestroyed;
};

// The liveness token of a scene object (engine::Object::liveness()); callbacks of an ad are
// delivered through the object it is registered with, so they stop when the object is gone.
using AdOwner = std::weak_ptr<const bool>;

class AdSdk {
 public:
  virtual ~AdSdk() = default;

  // Before any ad is created; calling it again is harmless.
  virtual void initialize() = 0;

  // Create an ad; nothing is requested until load().
  virtual AdHandle createInterstitial(const std::string& placementId) = 0;
  virtual AdHandle createRewardedVideo(const std::string& placementId) = 0;
  virtual AdHandle createBanner(const std::string& placementId, BannerSize size) = 0;

  virtual void registerWith(AdHandle ad, AdOwner owner) = 0;
  virtual void setCallbacks(AdHandle ad, AdCallbacks callbacks) = 0;
  // Starts loading; the outcome comes later through loaded or failedToLoad.
  virtual void load(AdHandle ad) = 0;
  virtual bool isValid(AdHandle ad) const = 0;

  // Presents a loaded interstitial or video full screen over the game. Returns false, and does
  // nothing, for an ad that is not loaded or was shown already.
  virtual bool show(AdHandle ad) = 0;
  // Places a loaded banner and shows it: at the top edge, the bottom edge, or with its top-left
  // corner at x, y in the SDK's screen coordinates (see ad_overlay.h). Returns false for a
  // banner that is not loaded.
  virtual bool showBannerAtTop(AdHandle ad) = 0;
  virtual bool showBannerAtBottom(AdHandle ad) = 0;
  virtual bool showBannerAt(AdHandle ad, float x, float y) = 0;

  // Removes the ad from the screen and releases it; a second dispose is harmless.
  virtual void dispose(AdHandle ad) = 0;

  // Whether a full-screen ad lies over the game now, so the game's own notices can wait for it.
  virtual bool coversGame() const { return false; }
};

}  // namespace platform
