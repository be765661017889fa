/*
 * Keeps playback as bookkeeping only: play() logs the request and marks its new id active, while
 * stop() clears just that mark, so count() still includes stopped clips and a non-looping voice
 * plays until stopped.
 */
#include <algorithm>

#include "platform/audio_output.h"

namespace platform {

VoiceId RecordingAudio::play(const std::string& clip, float volume, float pitch, bool loop) {
  plays.push_back({clip, volume, pitch, loop});
  active.push_back(next_);
  return next_++;
}

void RecordingAudio::stop(VoiceId voice) { std::erase(active, voice); }

bool RecordingAudio::isPlaying(VoiceId voice) const {
  return std::find(active.begin(), active.end(), voice) != active.end();
}

int RecordingAudio::count(const std::string& clip) const {
  return static_cast<int>(
      std::count_if(plays.begin(), plays.end(), [&](const Play& p) { return p.clip == clip; }));
}

}  // namespace platform
