#include "app/game.h"

#include <memory>
#include <utility>

#include "ads/ad_network.h"
#include "app/register_types.h"
#include "engine/physics_system.h"

namespace app {

namespace {
const engine::Registry& registered(engine::Registry& r) {
  registerAllTypes(r);
  return r;
}
}  // namespace

std::vector<SceneFile> gameScenes(const std::filesystem::path& assets) {
  return {{"Home", assets / "scenes" / "home.json"},
          {"Game Scene", assets / "scenes" / "game_scene.json"}};
}

Game::Game(platform::Device& device, platform::AudioOutput& audio,
           const std::filesystem::path& assets, Settings given)
    : settings(std::move(given)),
      engine(registered(registry), store, device, audio),
      scenes(assets.empty() ? std::vector<SceneFile>{} : gameScenes(assets)) {
  ads.configure(settings.adNetwork);
  engine.addSystem(std::make_unique<engine::PhysicsSystem>());
  ads::installAds(engine, ads, ads);
  provideSettings(engine.services(), settings);
  for (const auto& s : scenes) engine.addScene(s.name, s.file);
}

}  // namespace app
