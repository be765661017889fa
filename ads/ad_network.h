#pragma once
// Puts an ad network into an engine, the same way in every front end.

#include "engine/math.h"

namespace engine {
class Engine;
}
namespace platform {
class AdOverlay;
class AdSdk;
}  // namespace platform

namespace ads {

// Provides `sdk` as the engine's AdSdk service and `overlay` as its AdOverlay (which the backend
// draws), steps the overlay once per frame after the frame steps (so the SDK's callbacks run
// between frames), and lets its cards and banners take the pointer events over them before the
// scene sees them. Both must outlive the engine; they are usually one network object.
void installAds(engine::Engine& engine, platform::AdSdk& sdk, platform::AdOverlay& overlay);

// A canvas point (origin at the centre, y up) in the SDK's screen coordinates (density-2 units,
// origin at the top-left corner, y down), and back.
engine::Vec2 canvasToAdScreen(engine::Vec2 canvas);
engine::Vec2 adScreenToCanvas(engine::Vec2 adScreen);

}  // namespace ads
