/*
 * Defines the ad components in the engine's registry, each under a string equal to its class name.
 * The string stands apart from the class, so renaming a class leaves the registered name
 * unchanged.
 */
#include "ads/register.h"

#include "ads/ad_view_scene.h"
#include "ads/hint_reward.h"
#include "ads/inter.h"
#include "ads/interstitial_pacing.h"
#include "core/game_control.h"
#include "engine/registry.h"

namespace ads {

void registerTypes(engine::Registry& registry) {
  registry.define<LevelChecker>("LevelChecker");
  registry.define<CheckForInter>("CheckForInter");
  registry.define<Helperofinter>("Helperofinter");
  registry.define<Inter>("Inter");
  registry.define<HINTREWARD>("HINTREWARD");
  registry.define<Helpeofad2>("Helpeofad2");
  registry.define<AdViewScene>("AdViewScene");
  registry.define<HelperOfAd>("HelperOfAd");
}

}  // namespace ads
