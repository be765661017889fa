#include "ads/register.h"

#include "ads/ad_view_scene.h"
#include "ads/hint_reward.h"
#include "ads/inter.h"
#include "ads/interstitial_pacing.h"
#include "core/game_control.h"
#include "engine/registry.h"

namespace ads {

void registerTypes(engine::Registry& registry) {
  auto checker = registry.add<LevelChecker>("LevelChecker");
  LevelChecker::describe(checker);
  auto check = registry.add<CheckForInter>("CheckForInter");
  CheckForInter::describe(check);
  auto helper = registry.add<Helperofinter>("Helperofinter");
  Helperofinter::describe(helper);
  auto inter = registry.add<Inter>("Inter");
  Inter::describe(inter);
  auto reward = registry.add<HINTREWARD>("HINTREWARD");
  HINTREWARD::describe(reward);
  auto helper2 = registry.add<Helpeofad2>("Helpeofad2");
  Helpeofad2::describe(helper2);
  auto banner = registry.add<AdViewScene>("AdViewScene");
  AdViewScene::describe(banner);
  auto bannerHelper = registry.add<HelperOfAd>("HelperOfAd");
  HelperOfAd::describe(bannerHelper);
}

}  // namespace ads
