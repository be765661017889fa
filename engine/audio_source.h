#pragma once
// An audio source on a scene object: a clip with volume, pitch and loop. Play always starts the
// clip from the beginning, also when it is already playing.

#include <string>

#include "platform/audio_output.h"

namespace engine {

class AudioSource {
 public:
  explicit AudioSource(platform::AudioOutput& output) : output_(output) {}
  ~AudioSource() { stop(); }
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;

  void play();
  void stop();
  bool isPlaying() const;

 private:
  platform::AudioOutput& output_;
  platform::VoiceId voice_ = platform::kNoVoice;
};

}  // namespace engine
