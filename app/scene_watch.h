#pragma once
// Developer mode's live reload, set up: the scenes folder and every folder below it watched, and
// the engine told to load the scene on screen again when its data changes (engine/scene_reload.h).

#include <filesystem>

namespace engine {
class Engine;
}

namespace app {

// False, with a warning in the log, when the folders cannot be watched: the game then plays on
// without reloading.
bool watchScenes(engine::Engine& engine, const std::filesystem::path& scenes);

}  // namespace app
