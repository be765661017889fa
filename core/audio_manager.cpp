#include "core/audio_manager.h"

#include <algorithm>

#include "engine/object.h"

namespace core {

void Sound::describe(engine::RecordFields<Sound>& f) {
  f.field("name", &Sound::name)
      .field("clip", &Sound::clip)
      .field("volume", &Sound::volume)
      .field("pitch", &Sound::pitch)
      .field("loop", &Sound::loop);
}

void AudioManager::onCreate() {
  for (auto& s : sounds) {
    auto& source = object().addAudioSource();
    s.source = &source;
    source.clip = s.clip;
    // A volume of 1.5 becomes 1 and a pitch of 0 becomes 0.1.
    source.volume = std::clamp(s.volume, 0.0f, 1.0f);
    source.pitch = std::clamp(s.pitch, 0.1f, 3.0f);
    source.loop = s.loop;
  }
}

void AudioManager::Play(const std::string& name) {
  auto it =
      std::find_if(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.name == name; });
  // The source is null until onCreate has run.
  if (it != sounds.end() && it->source) it->source->play();
}

void AudioManager::describe(engine::TypeBuilder<AudioManager>& t) {
  t.field("sounds", &AudioManager::sounds);
}

}  // namespace core
