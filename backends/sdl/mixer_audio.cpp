#include "backends/sdl/mixer_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "backends/sdl/alsa_quiet.h"
#include "backends/sdl/pulse_reach.h"
#include "engine/log.h"

namespace platform::sdl {

namespace {

constexpr int kChannels = 24;

bool openMixer() {
  return Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

// The drivers to look for a device with: the one SDL_AUDIODRIVER names, else those SDL would
// try itself, in its order (it tries "disk" and "dummy" only when named), without PulseAudio's
// where no server of it can answer (its start would only fail). ALSA's start succeeds
// wherever its library loads, so SDL never gets past it: where ALSA says its device will not
// open (`refusal` holds why), the list ends before it, and SDL's search would have ended in
// silence too. Empty when no driver is left.
std::string driversToTry(std::optional<std::string>& refusal) {
  const char* named = SDL_getenv("SDL_AUDIODRIVER");
  if (named && *named) return named;
  refusal = alsaRefusal();
  const bool pulse = pulseServerMayAnswer();
  std::string list;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    std::string driver = SDL_GetAudioDriver(i);
    if (driver == "alsa" && refusal) break;
    if (driver == "pulseaudio" && !pulse) continue;
    if (driver != "disk" && driver != "dummy") list += (list.empty() ? "" : ",") + driver;
  }
  return list;
}

// SDL's ALSA driver starts a device watcher that looks for a stop only every tenth of a second,
// so closing it after its device failed to open, to start the silent driver instead, cost the
// start up to that long. So ALSA is asked first, and a driver is only started where it may
// work. The subsystem starts on the silent driver (the hint that the caller set), which counts
// it as started, and switches from there; what a machine with sound gets is what SDL would
// have picked. Returns true with `silent` set where only the silent driver opened, false with
// the reason in `why` where not even that did.
bool startAudio(std::string& why, bool& silent) {
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  std::optional<std::string> refusal;
  std::string drivers = driversToTry(refusal);
  if (!drivers.empty() && SDL_AudioInit(drivers.c_str()) == 0 && openMixer()) return true;
  why = refusal ? *refusal : SDL_GetError();
  silent = true;
  if (SDL_AudioInit("dummy") == 0 && openMixer()) return true;
  why = SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

// Where startAudio() starts the subsystem; set on the caller's thread before the search starts
// on any, as SDL's hints are not made to be changed while another thread reads them.
void startOnTheSilentDriver() {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::filesystem::path soundFolder,
                                             std::string& error) {
  std::unique_ptr<MixerAudio> audio(new MixerAudio(std::move(soundFolder)));
  startOnTheSilentDriver();
  if (auto failed = audio->settle(search())) {
    error = *failed;
    return nullptr;
  }
  return audio;
}

std::unique_ptr<MixerAudio> MixerAudio::unopened(std::filesystem::path soundFolder) {
  return std::unique_ptr<MixerAudio>(new MixerAudio(std::move(soundFolder)));
}

MixerAudio::Search MixerAudio::search() {
  Search found;
  found.open = startAudio(found.why, found.silent);
  return found;
}

void MixerAudio::startOpening() {
  // The audio subsystem and the mixer are touched by this thread alone until finishOpening()
  // has waited for it.
  startOnTheSilentDriver();
  opening_ = std::async(std::launch::async, &MixerAudio::search);
}

std::optional<std::string> MixerAudio::finishOpening() {
  return settle(opening_.get());
}

std::optional<std::string> MixerAudio::settle(const Search& found) {
  if (!found.open) return "the audio mixer cannot be opened: " + found.why;
  if (found.silent) engine::log().warn("No sound device ({}); the game plays silently", found.why);
  silent_ = found.silent;
  open_ = true;
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kChannels);
  channels_.assign(kChannels, kNoVoice);
  return std::nullopt;
}

MixerAudio::~MixerAudio() {
  // A start that failed before it waited for the device still waits, so the thread is done
  // before the audio it opened is closed.
  if (opening_.valid() && opening_.get().open) open_ = true;
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  chunks_.clear();
  musics_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::filesystem::path MixerAudio::fileOf(const std::string& clip) const {
  std::error_code ec;
  for (const char* ext : {".wav", ".ogg"}) {
    auto p = folder_ / (clip + ext);
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

std::filesystem::path MixerAudio::checkedFile(const std::string& clip, std::string& why) const {
  // A clip name is a file name in the sounds folder, never a path out of it.
  if (clip.empty() || clip.find_first_of("/\\") != std::string::npos || clip[0] == '.') {
    why = "the sound clip name \"" + clip + "\" is not a plain file name";
    return {};
  }
  auto file = fileOf(clip);
  if (file.empty())
    why = "the sound clip \"" + clip + "\" has no file " + (folder_ / (clip + ".wav")).string() +
          " or .ogg";
  return file;
}

void MixerAudio::report(const std::string& clip, const std::string& why, std::string* error) {
  if (error) *error = why;
  if (failed_.insert(clip).second) engine::log().warn("{}", why);
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip, std::string* error) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second.get();
  std::string why;
  if (auto file = checkedFile(clip, why); !file.empty()) {
    if (Mix_Chunk* c = Mix_LoadWAV(file.c_str())) {
      chunks_[clip].reset(c);
      return c;
    }
    why = "the sound file " + file.string() + " cannot be decoded: " + Mix_GetError();
  }
  report(clip, why, error);
  return nullptr;
}

Mix_Music* MixerAudio::music(const std::string& clip, std::string* error) {
  if (auto it = musics_.find(clip); it != musics_.end()) return it->second.get();
  std::string why;
  auto file = checkedFile(clip, why);
  if (file.empty()) {
    report(clip, why, error);
    return nullptr;
  }
  if (file.extension() != ".ogg") return nullptr;  // short clips are decoded, not streamed
  if (Mix_Music* m = Mix_LoadMUS(file.c_str())) {
    musics_[clip].reset(m);
    return m;
  }
  report(clip, "the sound file " + file.string() + " cannot be decoded: " + Mix_GetError(), error);
  return nullptr;
}

std::optional<std::string> MixerAudio::preload(const std::set<std::string>& clips) {
  for (const auto& clip : clips) {
    std::string error;
    bool streamed = false;
    if (auto file = checkedFile(clip, error); !file.empty() && file.extension() == ".ogg") {
      if (!music(clip, &error)) return error;
      streamed = true;
    }
    if (!streamed && !chunk(clip, &error)) return error;
  }
  return std::nullopt;
}

std::optional<std::string> MixerAudio::check(const std::set<std::string>& clips) {
  for (const auto& clip : clips) {
    bool kept = chunks_.count(clip) || musics_.count(clip);
    if (auto error = preload({clip})) return error;
    if (!kept) {
      chunks_.erase(clip);
      musics_.erase(clip);
    }
  }
  return std::nullopt;
}

VoiceId MixerAudio::play(const std::string& clip, float volume, float pitch, bool loop) {
  if (pitch != 1 && !pitchNoted_) {
    pitchNoted_ = true;
    engine::log().debug("Sound pitch is not supported by the mixer; clips play at pitch 1");
  }
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  if (Mix_Music* m = loop ? music(clip, nullptr) : nullptr) {
    Mix_VolumeMusic(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    if (Mix_PlayMusic(m, -1) < 0) return kNoVoice;
    musicVoice_ = nextVoice();
    return musicVoice_;
  }
  Mix_Chunk* c = chunk(clip, nullptr);
  if (!c) return kNoVoice;
  // The channel is chosen here so its volume is set before the first sample plays.
  int channel = -1;
  for (int i = 0; i < static_cast<int>(channels_.size()) && channel < 0; ++i)
    if (!Mix_Playing(i)) channel = i;
  if (channel < 0) {
    engine::log().trace("Every mixer channel is busy; \"{}\" is not played", clip);
    return kNoVoice;
  }
  Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) return kNoVoice;
  VoiceId id = nextVoice();
  channels_[static_cast<std::size_t>(channel)] = id;
  return id;
}

VoiceId MixerAudio::nextVoice() {
  VoiceId id = next_++;
  if (next_ == kNoVoice) next_ = 1;
  return id;
}

int MixerAudio::channelOf(VoiceId voice) const {
  if (voice == kNoVoice) return -1;
  auto it = std::find(channels_.begin(), channels_.end(), voice);
  return it == channels_.end() ? -1 : static_cast<int>(it - channels_.begin());
}

void MixerAudio::stop(VoiceId voice) {
  if (voice != kNoVoice && voice == musicVoice_) {
    Mix_HaltMusic();
    musicVoice_ = kNoVoice;
    return;
  }
  int channel = channelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channels_[static_cast<std::size_t>(channel)] = kNoVoice;
}

bool MixerAudio::isPlaying(VoiceId voice) const {
  if (voice != kNoVoice && voice == musicVoice_) return Mix_PlayingMusic() != 0;
  int channel = channelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace platform::sdl
