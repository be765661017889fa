#pragma once
// The whole game without a window: the Game played through a recording device and audio output,
// with the steps a test takes. Tests, benchmarks, the tools and the headless runner use it, so
// they run exactly the logic the player gets.

#include <filesystem>
#include <optional>
#include <string>

#include "app/game.h"
#include "app/settings.h"
#include "engine/object.h"
#include "platform/audio_output.h"
#include "platform/device.h"

namespace app {

// What the headless game plays through, and what a test reads back from it.
struct Recordings {
  platform::RecordingDevice device;
  platform::RecordingAudio audio;
};

// Recordings is the first base, so the recordings are made before the Game that plays through
// them and go after it.
class HeadlessGame : public Recordings, public Game {
 public:
  // `assets` holds scenes/; the two game scenes are registered by name from there.
  explicit HeadlessGame(const std::filesystem::path& assets = {}, Settings settings = {});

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
};

}  // namespace app
