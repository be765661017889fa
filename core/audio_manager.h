#pragma once
// AudioManager: the game scene's sound bank, a list of named sounds played by name.

#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace core {

// One named sound of the bank, edited as part of it.
struct Sound {
  std::string name;
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  // Made for this record when the bank is created; owned by the bank's object.
  engine::AudioSource* source = nullptr;

  static void describe(engine::RecordFields<Sound>& f);
};

class AudioManager : public engine::Component {
 public:
  std::vector<Sound> sounds;

  void onCreate() override;
  // Plays the first sound whose name equals `name` exactly; plays nothing if none does.
  void Play(const std::string& name);

  static void describe(engine::TypeBuilder<AudioManager>& type);
};

}  // namespace core
