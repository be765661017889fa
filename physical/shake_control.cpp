#include "physical/shake_control.h"

#include "core/game_control.h"
#include "core/store_keys.h"
#include "engine/engine.h"

namespace physical {

namespace {
constexpr std::size_t kApples = 4;

void swap(const engine::ObjectRef& hide, const engine::ObjectRef& show) {
  hide.setShown(false);
  show.setShown(true);
}

void solve() {
  if (auto* gc = core::GameControl::instance.get()) gc->setVerdict(true);
}
}  // namespace

// Comparing squares avoids a square root: (2, 1, 0) gives 5 and counts, while a device at rest
// reads about 1 and does not.
bool isShake(engine::Vec3 a) {
  return a.squaredLength() >= ShakeControl::kThreshold;
}

void ShakeControl::onUpdate() {
  level = engine().store().get(core::keys::kLevel);
  accelerationDir = engine().input().acceleration();
  if (!isShake(accelerationDir)) return;
  react();
}

void ShakeControl::react() {
  switch (level) {
    case 79:
      swap(FindStars, StarsFound);
      solve();
      break;
    case 80:
      swap(SleptBaby, AwakenBaby);
      solve();
      break;
    case 82:
      swap(SleptBabyLv82, AwakenBabyLv82);
      solve();
      break;
    case 83:
      // Only the stars hidden behind the others come out: the player still counts them all
      // and types the total, so the shake alone does not solve the level.
      swap(FindStarsLv83, StarsFoundLv83);
      break;
    case 84:
      level84Button.setShown(true);
      break;
    case 104:
      solve();
      break;
    case 105:
      SodaBottleLv105.setShown(true);
      BottleLv105.setShown(false);
      break;
    case 109:
      // The vector starts empty and the loader's size check covers only a list it parses, so the
      // second bound keeps the loop inside it. Elements past the fourth are left alone.
      for (std::size_t i = 0; i < kApples && i < Apples.size(); ++i) Apples[i].setShown(true);
      break;
    case 117:
      RealBird.setShown(true);
      break;
    case 120:
      if (auto* gc = core::GameControl::instance.get()) {
        gc->MinuteMaid.setShown(true);
        gc->OrangeDrink.setShown(false);
      }
      break;
    default:
      break;
  }
}

void ShakeControl::describe(engine::TypeBuilder<ShakeControl>& t) {
  t.field("FindStars", &ShakeControl::FindStars)
      .field("StarsFound", &ShakeControl::StarsFound)
      .field("SleptBaby", &ShakeControl::SleptBaby)
      .field("AwakenBaby", &ShakeControl::AwakenBaby)
      .field("SleptBabyLv82", &ShakeControl::SleptBabyLv82)
      .field("AwakenBabyLv82", &ShakeControl::AwakenBabyLv82)
      .field("FindStarsLv83", &ShakeControl::FindStarsLv83)
      .field("StarsFoundLv83", &ShakeControl::StarsFoundLv83)
      .field("level84Button", &ShakeControl::level84Button)
      .field("BottleLv105", &ShakeControl::BottleLv105)
      .field("SodaBottleLv105", &ShakeControl::SodaBottleLv105)
      .fieldWith("Apples",
                 [](ShakeControl& s, const engine::ArenaJson& j, engine::RefResolver& r) {
                   std::vector<engine::ObjectRef> apples;
                   auto error =
                       engine::FieldTraits<std::vector<engine::ObjectRef>>::parse(j, r, apples);
                   if (!error.empty()) return error;
                   if (apples.size() < kApples)
                     return std::string("level 109 needs at least four apples");
                   s.Apples = std::move(apples);
                   return std::string();
                 })
      .field("level", &ShakeControl::level)
      .field("RealBird", &ShakeControl::RealBird);
}

}  // namespace physical
