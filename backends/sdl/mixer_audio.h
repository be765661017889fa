#pragma once
// Audio output through SDL2_mixer. A clip named "true_sound" is the file
// <assets>/sounds/true_sound.wav or true_sound.ogg, decoded once and kept; each play takes a mixer
// channel, and a voice is that channel for as long as it plays this one clip.
//
// A looping .ogg clip is music: it streams from its file through the mixer's one music stream
// instead, so a long track is never decoded whole (that cost start-up most of its time and
// megabytes). Starting a track replaces the one playing.
//
// Without a sound device the mixer runs on SDL's silent driver, so clips are still checked and
// decoded and the game behaves the same, only without sound.

#include <SDL2/SDL_mixer.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace platform::sdl {

class MixerAudio : public AudioOutput {
 public:
  // Starts the audio subsystem and opens the mixer; nullptr with the reason in `error` when
  // even the silent driver fails.
  static std::unique_ptr<MixerAudio> open(std::filesystem::path soundFolder, std::string& error);
  // The same in steps, for a start that has other work to do meanwhile: made unopened, the
  // sound device is looked for on a thread of its own, falling back to the silent driver there,
  // and finishOpening() waits for it and gives the reason when even that failed. Nothing else
  // may be called before it.
  static std::unique_ptr<MixerAudio> unopened(std::filesystem::path soundFolder);
  void startOpening();
  std::optional<std::string> finishOpening();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // Opens the named clips now: .wav files are decoded, .ogg files opened as streams (their
  // headers read). Returns one line naming the first clip whose file is missing or cannot be
  // read.
  std::optional<std::string> preload(const std::set<std::string>& clips);
  // The same proof for clips not needed yet: each is opened as preload() would and let go again
  // unless it was already kept, so its decoded samples take no memory until it is played.
  std::optional<std::string> check(const std::set<std::string>& clips);
  // The file a clip is read from, or an empty path when neither .wav nor .ogg exists.
  std::filesystem::path fileOf(const std::string& clip) const;
  bool silent() const { return silent_; }

  VoiceId play(const std::string& clip, float volume, float pitch, bool loop) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
  };
  // Where the device search ended: the mixer open on a device, on the silent driver (`why`
  // says why no device), or not at all (`why` says why).
  struct Search {
    bool open = false;
    bool silent = false;
    std::string why;
  };
  explicit MixerAudio(std::filesystem::path folder) : folder_(std::move(folder)) {}
  static Search search();
  // Says where the search ended and sets up the mixer's channels; the reason when it failed.
  std::optional<std::string> settle(const Search& found);
  // The file of a clip that may be played, or an empty path with the reason in `why`.
  std::filesystem::path checkedFile(const std::string& clip, std::string& why) const;
  Mix_Chunk* chunk(const std::string& clip, std::string* error);
  Mix_Music* music(const std::string& clip, std::string* error);
  void report(const std::string& clip, const std::string& why, std::string* error);
  int channelOf(VoiceId voice) const;
  VoiceId nextVoice();

  std::filesystem::path folder_;
  std::future<Search> opening_;  // the device being looked for
  bool open_ = false;
  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
  std::map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> musics_;
  VoiceId musicVoice_ = kNoVoice;  // the voice of the track on the music stream
  std::set<std::string> failed_;   // clips already reported as missing
  std::vector<VoiceId> channels_;  // the voice each channel last played
  VoiceId next_ = 1;
  bool silent_ = false;
  bool pitchNoted_ = false;
};

}  // namespace platform::sdl
