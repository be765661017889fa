#include "app/sdl/preflight.h"

#include <cstdio>

#include "backends/sdl/fonts.h"
#include "backends/sdl/mixer_audio.h"
#include "core/audio_manager.h"
#include "engine/scene_loader.h"

namespace app {

std::set<std::string> clipsOf(const engine::Scene& scene) {
  std::set<std::string> clips;
  scene.forEachObject([&](engine::Object& o) {
    if (!o.music().empty()) clips.insert(o.music());
    if (auto* bank = o.getComponent<core::AudioManager>())
      for (const auto& s : bank->sounds)
        if (!s.clip.empty()) clips.insert(s.clip);
  });
  return clips;
}

std::vector<std::pair<std::string, std::string>> emojiOf(const engine::Scene& scene) {
  std::vector<std::pair<std::string, std::string>> found;
  std::set<std::string> seen;
  scene.forEachObject([&](engine::Object& o) {
    if (o.image && !o.image->emoji.empty() && seen.insert(o.image->emoji).second)
      found.emplace_back(o.image->emoji, o.path());
  });
  return found;
}

LoadedScenes loadScenes(engine::Engine& engine, const std::vector<SceneFile>& scenes) {
  LoadedScenes out;
  for (const auto& s : scenes) {
    auto loaded = engine::loadSceneFromFile(engine, s.file, s.name);
    if (!loaded.scene) {
      out.error = loaded.error;
      return out;
    }
    out.scenes.push_back(std::move(loaded.scene));
  }
  return out;
}

std::optional<std::string> checkScene(const engine::Scene& scene, const std::filesystem::path& file,
                                      platform::sdl::MixerAudio& audio,
                                      const platform::sdl::Fonts& fonts, bool keepClips) {
  auto clips = clipsOf(scene);
  if (auto error = keepClips ? audio.preload(clips) : audio.check(clips))
    return file.string() + ": " + *error;
  for (const auto& [emoji, path] : emojiOf(scene)) {
    char32_t missing = 0;
    if (!fonts.emojiCovers(emoji, missing)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing));
      return file.string() + ": the object \"" + path + "\" draws the emoji \"" + emoji +
             "\", but the emoji font has no " + code;
    }
  }
  return std::nullopt;
}

std::optional<std::string> checkScenes(LoadedScenes& loaded, const std::vector<SceneFile>& scenes,
                                       platform::sdl::MixerAudio& audio,
                                       const platform::sdl::Fonts& fonts, Preflight& out) {
  if (loaded.error) return loaded.error;
  // Only the first scene's clips are kept decoded; the others are proven and let go.
  for (std::size_t i = 0; i < loaded.scenes.size(); ++i)
    if (auto error = checkScene(*loaded.scenes[i], scenes[i].file, audio, fonts, i == 0))
      return error;
  if (!loaded.scenes.empty()) out.home = std::move(loaded.scenes.front());
  return std::nullopt;
}

std::optional<std::string> preflight(engine::Engine& engine, const std::vector<SceneFile>& scenes,
                                     platform::sdl::MixerAudio& audio,
                                     const platform::sdl::Fonts& fonts, Preflight& out) {
  LoadedScenes loaded = loadScenes(engine, scenes);
  return checkScenes(loaded, scenes, audio, fonts, out);
}

}  // namespace app
