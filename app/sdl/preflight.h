#pragma once
// Everything an SDL front end (the desktop game, the page) checks before it opens a window, so
// that bad data is one clear message and exit status 2, never a blank or half-drawn window: both
// scenes load, every sound clip they name has a file that decodes, every emoji they draw is in
// the emoji font.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/game.h"
#include "engine/scene.h"

namespace engine {
class Engine;
}
namespace platform::sdl {
class Fonts;
class MixerAudio;
}  // namespace platform::sdl

namespace app {

// The sound clips a scene names (music objects and sound banks), and its emoji with the path of
// the first object that draws each.
std::set<std::string> clipsOf(const engine::Scene& scene);
std::vector<std::pair<std::string, std::string>> emojiOf(const engine::Scene& scene);

// One scene's part of the check: every clip it names decodes (and is kept decoded with
// `keepClips`), every emoji it draws is in the font. The message names `file`.
std::optional<std::string> checkScene(const engine::Scene& scene, const std::filesystem::path& file,
                                      platform::sdl::MixerAudio& audio,
                                      const platform::sdl::Fonts& fonts, bool keepClips);

struct Preflight {
  std::unique_ptr<engine::Scene> home;  // loaded and checked, ready to install
};

// The first half of the check: every scene of `scenes` loaded, or the loader's message. It
// reaches no SDL part and changes nothing the engine holds (it reads the registry), so it may
// run on a thread of its own while the window opens.
struct LoadedScenes {
  std::vector<std::unique_ptr<engine::Scene>> scenes;  // in the order of `scenes`
  std::optional<std::string> error;
};
LoadedScenes loadScenes(engine::Engine& engine, const std::vector<SceneFile>& scenes);

// The second half, on the thread that owns the mixer and the fonts: preloads the first scene's
// clips, proves the other scenes' clips decode without keeping them, checks every scene's emoji,
// then moves the first scene into `out.home`.
std::optional<std::string> checkScenes(LoadedScenes& loaded, const std::vector<SceneFile>& scenes,
                                       platform::sdl::MixerAudio& audio,
                                       const platform::sdl::Fonts& fonts, Preflight& out);

// Both halves in turn: loads every scene of `scenes` (the first is the one to start with and is
// kept) and checks its clips and emoji. Returns one line naming what is wrong.
std::optional<std::string> preflight(engine::Engine& engine, const std::vector<SceneFile>& scenes,
                                     platform::sdl::MixerAudio& audio,
                                     const platform::sdl::Fonts& fonts, Preflight& out);

}  // namespace app
