#include "ads/ad_network.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "platform/ad_overlay.h"
#include "platform/ad_sdk.h"

namespace ads {

namespace {

class AdNetworkStep : public engine::SceneSystem {
 public:
  AdNetworkStep(engine::Engine& engine, platform::AdOverlay& overlay)
      : engine_(engine), overlay_(overlay) {}
  void sceneLoaded(engine::Scene&) override { overlay_.setScreen(adScreenOf(engine_.camera())); }
  void step(engine::Scene&, float dt) override {
    overlay_.setScreen(adScreenOf(engine_.camera()));
    overlay_.step(dt);
  }

 private:
  engine::Engine& engine_;
  platform::AdOverlay& overlay_;
};

constexpr float kDensity = platform::kAdScreenDensity;

}  // namespace

platform::AdScreen adScreenOf(const engine::Camera& camera) {
  engine::CanvasRect c = camera.column(), safe = camera.safeView();
  float left = std::max(c.left, safe.left), right = std::min(c.right, safe.right);
  float top = std::min(c.top, safe.top), bottom = std::max(c.bottom, safe.bottom);
  platform::AdScreen s;
  s.width = c.width() / kDensity;
  s.height = c.height() / kDensity;
  s.safe = {(left - c.left) / kDensity, (c.top - top) / kDensity,
            std::max(right - left, 0.0f) / kDensity, std::max(top - bottom, 0.0f) / kDensity};
  return s;
}

engine::Vec2 canvasToAdScreen(const engine::Camera& camera, engine::Vec2 p) {
  engine::CanvasRect c = camera.column();
  return {(p.x - c.left) / kDensity, (c.top - p.y) / kDensity};
}

engine::Vec2 adScreenToCanvas(const engine::Camera& camera, engine::Vec2 s) {
  engine::CanvasRect c = camera.column();
  return {c.left + s.x * kDensity, c.top - s.y * kDensity};
}

void installAds(engine::Engine& engine, platform::AdSdk& sdk, platform::AdOverlay& overlay) {
  engine.services().provide<platform::AdSdk>(sdk);
  engine.services().provide<platform::AdOverlay>(overlay);
  overlay.setScreen(adScreenOf(engine.camera()));
  engine.addSystem(std::make_unique<AdNetworkStep>(engine, overlay));
  engine.ui().setOverlay([&engine, &overlay](engine::PointerEvent::Kind kind, engine::Vec2 canvas) {
    // The window may have changed since the last step: the press meets the ads where they are
    // drawn now.
    overlay.setScreen(adScreenOf(engine.camera()));
    engine::Vec2 p = canvasToAdScreen(engine.camera(), canvas);
    return kind == engine::PointerEvent::Kind::Down ? overlay.pointerDown(p.x, p.y)
                                                    : overlay.pointerUp(p.x, p.y);
  });
}

}  // namespace ads
