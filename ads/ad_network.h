#pragma once
// Puts an ad network into an engine, the same way in every front end.

#include "engine/math.h"
#include "platform/ad_overlay.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine
namespace platform {
class AdSdk;
}  // namespace platform

namespace ads {

// Provides `sdk` as the engine's AdSdk service and `overlay` as its AdOverlay (which the backend
// draws), keeps the overlay's screen that of the engine's camera, steps the overlay once per
// frame after the frame steps (so the SDK's callbacks run between frames), and lets its cards
// and banners take the pointer events over them before the scene sees them. Both must outlive
// the engine; they are usually one network object.
void installAds(engine::Engine& engine, platform::AdSdk& sdk, platform::AdOverlay& overlay);

// The SDK's screen for what the camera shows: the camera's column (a phone held upright) in
// the SDK's units, and its safe area.
platform::AdScreen adScreenOf(const engine::Camera& camera);

// A canvas point (origin at the centre, y up) in the SDK's screen coordinates (density-2 units,
// origin at the top-left corner of the camera's column, y down), and back.
engine::Vec2 canvasToAdScreen(const engine::Camera& camera, engine::Vec2 canvas);
engine::Vec2 adScreenToCanvas(const engine::Camera& camera, engine::Vec2 adScreen);

}  // namespace ads
