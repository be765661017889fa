#pragma once
// What the ad components reach outside themselves: the ad network and the ad settings, both
// provided by the application through the engine's services, and the list of the ads a
// component created, so that none outlives the component.

#include <vector>

#include "platform/ad_sdk.h"

namespace engine {
class Engine;
}

namespace ads {

struct AdSettings {
  platform::AdPlacements placements;
  // Developer mode: the developer key (A adds a tip) works only when this is set.
  bool developerMode = false;
};

// The provided ad network, or nullptr when the application runs without one.
platform::AdSdk* adSdk(engine::Engine& engine);
// The provided ad settings, or the defaults.
const AdSettings& adSettings(engine::Engine& engine);

// The ads one component created and has not disposed yet. The game's components replace a
// handle without disposing the ad it held; this list disposes every such ad when the component
// goes, so no ad object outlives its component.
class CreatedAds {
 public:
  void add(platform::AdHandle ad) { ads_.push_back(ad); }
  // Disposes `ad` and drops it from the list.
  void dispose(platform::AdSdk* sdk, platform::AdHandle ad);
  void disposeAll(platform::AdSdk* sdk);
  std::size_t size() const { return ads_.size(); }

 private:
  std::vector<platform::AdHandle> ads_;
};

}  // namespace ads
