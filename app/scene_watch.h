#pragma once
// Developer mode's live reload, set up: the scenes folder and every folder below it watched, and
// the engine told to load the scene on screen again when its data changes (engine/scene_reload.h).

#include <filesystem>

#include "engine/scene_reload.h"

namespace engine {
class Engine;
}

namespace app {

// False, with a warning in the log, when the folders cannot be watched: the game then plays on
// without reloading. `check`, when given, is the front end's own check of each scene loaded
// (SceneReload::setCheck).
bool watchScenes(engine::Engine& engine, const std::filesystem::path& scenes,
                 engine::SceneReload::Check check = {});

}  // namespace app
