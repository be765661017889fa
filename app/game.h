#pragma once
// The game, assembled once for every front end: every component type registered, the store,
// the settings, the simulated ad network, the engine with its scene systems, and the game's
// scenes by name. A front end brings the device and the audio output the game plays through and
// adds only what is its own: the headless runner its recordings and test steps
// (app/headless_game.h), the desktop its save, window and frame loop (app/desktop/), the page
// its save folder and main loop (app/web/).

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "platform/audio_output.h"
#include "platform/device.h"
#include "platform/simulated_ads.h"

namespace app {

struct SceneFile {
  std::string name;  // "Home"
  std::filesystem::path file;
};

// The scenes the game opens by name: "Home" and "Game Scene" from <assets>/scenes/.
std::vector<SceneFile> gameScenes(const std::filesystem::path& assets);

class Game {
 public:
  // `device` and `audio` must outlive the Game; it calls neither while it is made, so an audio
  // output still opening (MixerAudio::unopened) may be given. `assets` holds scenes/, whose
  // game scenes are registered by name; without it no scene is, and a test loads its own.
  Game(platform::Device& device, platform::AudioOutput& audio,
       const std::filesystem::path& assets = {}, Settings settings = {});
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  engine::Registry registry;
  engine::Store store;
  // Provided to the components through engine.services(); both outlive the engine, whose
  // scene disposes its ads when it goes. The ad network is configured from the settings given.
  Settings settings;
  platform::SimulatedAds ads;
  engine::Engine engine;
  // The scenes registered with the engine, the one to start on first; empty without assets.
  const std::vector<SceneFile> scenes;
};

}  // namespace app
