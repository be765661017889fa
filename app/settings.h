#pragma once
// The game's settings that are not constants: the store-page address, the three ad placement
// ids, the simulated ad network's behaviour and developer mode.
//
// Where they come from, later winning: the built-in defaults; the JSON settings file given with
// --settings FILE (comments allowed; any subset of the keys); each --set KEY=VALUE, KEY naming
// a key as "group.key"; --dev, which turns developer mode on. The keys:
//
//   {
//     "storeUrl": "https://...",               an http or https address
//     "developerMode": false,
//     "placements": {"interstitial": "...", "rewardedVideo": "...", "banner": "..."},
//                                              each two 16-digit numbers joined by "_"
//     "adNetwork": {
//       "fill": "always",                      "always", "never" or "rate"
//       "fillRate": 1.0,                       0 to 1, with "rate"
//       "seed": 1,                             0 to 4294967295, with "rate"
//       "framesUntilLoaded": 30,               0 to 100000
//       "errorText": "No fill",                what a failed load reports
//       "valid": true,                         what a loaded ad reports
//       "videoSeconds": 5                      0 to 3600: a video can be closed after this
//     }
//   }

#include <optional>
#include <string>

#include "ads/ad_services.h"
#include "app/options.h"
#include "menus/store_page.h"
#include "platform/simulated_ads.h"

namespace engine {
class Services;
}

namespace app {

struct Settings {
  menus::StorePage storePage;
  ads::AdSettings ads;  // the placement ids and developer mode
  platform::SimulatedAdsConfig adNetwork;
};

// The settings for `options`, or nullopt with `error` set to one line that names the file (or
// the --set argument) and the key at fault. The caller prints it and exits with status 2.
std::optional<Settings> loadSettings(const Options& options, std::string& error);

// Hands the settings to the components through the engine's services. `settings` must outlive
// the engine; later changes to it are seen at once.
void provideSettings(engine::Services& services, Settings& settings);

}  // namespace app
