#pragma once
// The whole game without a window: every component type registered, a store, a recording
// device and audio output, and the engine. Tests, benchmarks and the headless runner use it, so
// they run exactly the logic the player gets.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/settings.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "platform/audio_output.h"
#include "platform/device.h"
#include "platform/simulated_ads.h"

namespace app {

class HeadlessGame {
 public:
  // `assets` holds scenes/; the two game scenes are registered by name from there.
  explicit HeadlessGame(std::filesystem::path assets = {});

  // Loads a scene file (or text) now; returns the loader's message on failure.
  std::optional<std::string> load(const std::filesystem::path& sceneFile,
                                  const std::string& name = "Test Scene");
  std::optional<std::string> loadText(const std::string& json,
                                      const std::string& name = "Test Scene");

  // Steps `frames` frames of `dt` seconds each.
  void run(int frames = 1, float dt = 1.0f / 60);

  // Clicks an object: pointer down on one frame, up on the next, both at its centre.
  void tap(const std::string& pathOrName);
  engine::Object& object(const std::string& pathOrName) const;
  // Calls a registered operation on the first component of `type` in the scene, as a button
  // bound to "type.operation" would. Throws std::invalid_argument naming what is missing.
  void invoke(const std::string& type, const std::string& operation);

  engine::Registry registry;
  engine::Store store;
  platform::RecordingDevice device;
  platform::RecordingAudio audio;
  // Provided to the components through engine.services(); both outlive the engine, whose
  // scene disposes its ads when it goes.
  Settings settings;
  platform::SimulatedAds ads;
  engine::Engine engine;
};

}  // namespace app
