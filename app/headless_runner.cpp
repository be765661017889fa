#include "app/headless_runner.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/asset_paths.h"
#include "app/headless_game.h"
#include "app/script_runner.h"
#include "app/settings.h"
#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "platform/save_file.h"

namespace app {

int runHeadless(const Options& options) {
  std::string settingsError;
  auto settings = loadSettings(options, settingsError);
  if (!settings) {
    std::fprintf(stderr, "quillmaze: %s\n", settingsError.c_str());
    return 2;
  }
  std::filesystem::path assets = assetFolder(options.assets);
  engine::LogCapture log;
  HeadlessGame game(assets);
  game.settings = *settings;
  game.ads.configure(game.settings.adNetwork);

  // Without --prefs the runner keeps progress in memory only, so a script never touches the
  // player's own save.
  if (!options.prefs.empty()) {
    auto saver =
        std::make_unique<engine::SaveScheduler>(game.store, platform::SaveFile(options.prefs));
    saver->load();
    game.engine.setSaveScheduler(std::move(saver));
  }

  std::vector<ScriptStep> steps;
  if (!options.script.empty()) {
    std::ifstream in(options.script);
    if (!in) {
      std::fprintf(stderr, "quillmaze: cannot read the script %s\n", options.script.c_str());
      return 2;
    }
    auto parsed = parseScript(in, steps);
    if (parsed.kind != ScriptOutcome::Kind::Passed) {
      std::fprintf(stderr, "%s: %s\n", options.script.c_str(), parsed.message.c_str());
      return 2;
    }
  }

  auto error = options.scene.empty() ? game.engine.loadScene("Home")
                                     : game.engine.loadSceneFile(options.scene, "Game Scene");
  if (error) {
    std::fprintf(stderr, "quillmaze: %s\n", error->c_str());
    return 2;
  }
  game.run(1);

  auto outcome = runScript(game, steps, log);
  long after = options.frames >= 0 ? options.frames : 0;
  if (outcome.kind == ScriptOutcome::Kind::Passed) game.run(static_cast<int>(after));
  if (auto& fatal = game.engine.fatalError()) {
    std::fprintf(stderr, "quillmaze: %s\n", fatal->c_str());
    return 2;
  }
  switch (outcome.kind) {
    case ScriptOutcome::Kind::Passed:
      if (!options.script.empty())
        std::printf("%s: all %zu steps passed\n", options.script.c_str(), steps.size());
      return 0;
    case ScriptOutcome::Kind::CheckFailed:
      std::fprintf(stderr, "%s: %s\n", options.script.c_str(), outcome.message.c_str());
      return 1;
    case ScriptOutcome::Kind::BadScript:
      std::fprintf(stderr, "%s: %s\n", options.script.c_str(), outcome.message.c_str());
      return 2;
  }
  return 2;
}

}  // namespace app
