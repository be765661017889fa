#pragma once
// The game's page in the app store: opened by the settings panel's rate and feedback buttons and
// appended to the share text. A setting; the application provides it through the engine's
// services, and without one the page of the game's own package is used.

#include <string>

namespace engine {
class Engine;
}

namespace menus {

inline constexpr const char* kPackageId = "com.quillmaze.game";

struct StorePage {
  std::string url = std::string("https://play.google.com/store/apps/details?id=") + kPackageId;
};

// The provided store page, or the default one.
const StorePage& storePage(engine::Engine& engine);

}  // namespace menus
