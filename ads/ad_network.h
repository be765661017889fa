#pragma once
// Puts the simulated ad network into an engine, the same way in every front end.

#include "engine/math.h"

namespace engine {
class Engine;
}
namespace platform {
class SimulatedAds;
}

namespace ads {

// Provides `network` as the engine's AdSdk service, steps it once per frame after the frame
// steps (so its callbacks run between frames), and lets its cards and banners take the pointer
// events over them before the scene sees them. `network` must outlive the engine.
void installSimulatedAds(engine::Engine& engine, platform::SimulatedAds& network);

// A canvas point (origin at the centre, y up) in the SDK's screen coordinates (density-2 units,
// origin at the top-left corner, y down), and back.
engine::Vec2 canvasToAdScreen(engine::Vec2 canvas);
engine::Vec2 adScreenToCanvas(engine::Vec2 adScreen);

}  // namespace ads
