/*
 * Connects a simulated ad network to the engine in three places: as the AdSdk service that
 * components look up, as a system stepped with the frame's dt, and as a UI overlay that is offered
 * pointer events. The overlay converts the canvas point to the network's screen units first, then
 * returns the network's own answer. The step and the overlay hold plain references to the network.
 */
#include "ads/ad_network.h"

#include <memory>

#include "engine/engine.h"
#include "platform/simulated_ads.h"

namespace ads {

namespace {

class AdNetworkStep : public engine::SceneSystem {
 public:
  explicit AdNetworkStep(platform::SimulatedAds& network) : network_(network) {}
  void step(engine::Scene&, float dt) override { network_.step(dt); }

 private:
  platform::SimulatedAds& network_;
};

}  // namespace

engine::Vec2 canvasToAdScreen(engine::Vec2 c) {
  // At a density of 2, canvas (100, 50) lands 50 units right of the screen's centre and 25 above
  // it; y is subtracted because the two y axes run in opposite directions.
  constexpr float d = platform::kAdScreenDensity;
  return {c.x / d + platform::kAdScreenWidth / 2, platform::kAdScreenHeight / 2 - c.y / d};
}

engine::Vec2 adScreenToCanvas(engine::Vec2 s) {
  constexpr float d = platform::kAdScreenDensity;
  return {(s.x - platform::kAdScreenWidth / 2) * d, (platform::kAdScreenHeight / 2 - s.y) * d};
}

void installSimulatedAds(engine::Engine& engine, platform::SimulatedAds& network) {
  engine.services().provide<platform::AdSdk>(network);
  engine.addSystem(std::make_unique<AdNetworkStep>(network));
  engine.ui().setOverlay([&network](engine::PointerEvent::Kind kind, engine::Vec2 canvas) {
    engine::Vec2 p = canvasToAdScreen(canvas);
    return kind == engine::PointerEvent::Kind::Down ? network.pointerDown(p.x, p.y)
                                                    : network.pointerUp(p.x, p.y);
  });
}

}  // namespace ads
