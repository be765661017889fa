/*
 * Keeps at most one voice per source: play stops the old voice first, and a second stop does
 * nothing.
 */
#include "engine/audio_source.h"

namespace engine {

void AudioSource::play() {
  stop();
  voice_ = output_.play(clip, volume, pitch, loop);
}

void AudioSource::stop() {
  if (voice_ != platform::kNoVoice) output_.stop(voice_);
  voice_ = platform::kNoVoice;
}

bool AudioSource::isPlaying() const {
  return voice_ != platform::kNoVoice && output_.isPlaying(voice_);
}

}  // namespace engine
