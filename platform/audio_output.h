#pragma once
// Where audio sources send their clips. The SDL backend mixes them; the recording output keeps
// a list of what was asked for, so tests can see every play request.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts `clip` from its beginning. Returns kNoVoice when the clip is unknown.
  virtual VoiceId play(const std::string& clip, float volume, float pitch, bool loop) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual bool isPlaying(VoiceId voice) const = 0;
};

class RecordingAudio : public AudioOutput {
 public:
  struct Play {
    std::string clip;
    float volume, pitch;
    bool loop;
  };
  VoiceId play(const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;

  std::vector<Play> plays;
  int count(const std::string& clip) const;
  // Recorded voices play until stopped: a test decides what "finished" means.
  std::vector<VoiceId> active;

 private:
  VoiceId next_ = 1;
};

}  // namespace platform
