/*
 * Finds the ad network and settings in the engine's services, and disposes the ads recorded for
 * one component.
 */
#include "ads/ad_services.h"

#include <algorithm>

#include "engine/engine.h"

namespace ads {

platform::AdSdk* adSdk(engine::Engine& engine) {
  return engine.services().find<platform::AdSdk>();
}

const AdSettings& adSettings(engine::Engine& engine) {
  // Static, so the reference returned to the caller stays valid after the call.
  static const AdSettings defaults;
  const auto* provided = engine.services().find<AdSettings>();
  return provided ? *provided : defaults;
}

void CreatedAds::dispose(platform::AdSdk* sdk, platform::AdHandle ad) {
  if (sdk && ad) sdk->dispose(ad);
  // The handle leaves the list even without a network; a handle that is not listed changes
  // nothing.
  std::erase(ads_, ad);
}

void CreatedAds::disposeAll(platform::AdSdk* sdk) {
  if (sdk)
    for (auto ad : ads_) sdk->dispose(ad);
  ads_.clear();
}

}  // namespace ads
