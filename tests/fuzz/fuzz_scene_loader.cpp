// Any text as a scene, with every component type registered and the game's own level files
// there to include: the loader refuses or loads it, and a loaded scene runs a few frames.

#include <cstdint>
#include <string>

#include "app/headless_game.h"
#include "engine/log.h"
#include "engine/scene_loader.h"

namespace {

// One game for the whole run, as the player has: built once, each input a scene load on it.
app::HeadlessGame& game() {
  static const bool quiet = engine::setLogLevel("off");
  (void)quiet;
  static app::HeadlessGame instance(QM_ASSETS);
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto& g = game();
  auto loaded = engine::loadSceneFromText(g.engine, text, "fuzz.json", "Game Scene",
                                          std::string(QM_ASSETS) + "/scenes");
  if (!loaded.scene) return 0;
  g.engine.setScene(std::move(loaded.scene));
  g.run(3);
  return 0;
}
