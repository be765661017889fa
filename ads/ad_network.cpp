#include "ads/ad_network.h"

#include <memory>

#include "engine/engine.h"
#include "platform/ad_overlay.h"
#include "platform/ad_sdk.h"

namespace ads {

namespace {

class AdNetworkStep : public engine::SceneSystem {
 public:
  explicit AdNetworkStep(platform::AdOverlay& overlay) : overlay_(overlay) {}
  void step(engine::Scene&, float dt) override { overlay_.step(dt); }

 private:
  platform::AdOverlay& overlay_;
};

}  // namespace

engine::Vec2 canvasToAdScreen(engine::Vec2 c) {
  constexpr float d = platform::kAdScreenDensity;
  return {c.x / d + platform::kAdScreenWidth / 2, platform::kAdScreenHeight / 2 - c.y / d};
}

engine::Vec2 adScreenToCanvas(engine::Vec2 s) {
  constexpr float d = platform::kAdScreenDensity;
  return {(s.x - platform::kAdScreenWidth / 2) * d, (platform::kAdScreenHeight / 2 - s.y) * d};
}

void installAds(engine::Engine& engine, platform::AdSdk& sdk, platform::AdOverlay& overlay) {
  engine.services().provide<platform::AdSdk>(sdk);
  engine.services().provide<platform::AdOverlay>(overlay);
  engine.addSystem(std::make_unique<AdNetworkStep>(overlay));
  engine.ui().setOverlay([&overlay](engine::PointerEvent::Kind kind, engine::Vec2 canvas) {
    engine::Vec2 p = canvasToAdScreen(canvas);
    return kind == engine::PointerEvent::Kind::Down ? overlay.pointerDown(p.x, p.y)
                                                    : overlay.pointerUp(p.x, p.y);
  });
}

}  // namespace ads
