#include "app/headless_runner.h"

#include <cstdio>
#include <memory>

#include "app/asset_paths.h"
#include "app/headless_game.h"
#include "app/save_opening.h"
#include "app/script_runner.h"
#include "app/settings.h"
#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "platform/read_file.h"
#include "platform/save_file.h"

namespace app {

namespace {
// Far beyond any script written by hand or made by a tool.
constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;
// The run played, but what it was to keep in --prefs is not on disk.
constexpr int kExitUnsaved = 3;
}  // namespace

int runHeadless(const Options& options) {
  std::string settingsError;
  auto settings = loadSettings(options, settingsError);
  if (!settings) {
    std::fprintf(stderr, "quillmaze: %s\n", settingsError.c_str());
    return 2;
  }
  std::vector<ScriptStep> steps;
  if (!options.script.empty()) {
    std::string text;
    auto read = platform::readRegularFile(options.script, kMaxScriptBytes, text);
    if (read.status != platform::FileRead::Status::Ok) {
      std::fprintf(stderr, "quillmaze: the script %s %s\n", options.script.c_str(),
                   platform::describe(read, kMaxScriptBytes).c_str());
      return 2;
    }
    auto parsed = parseScriptText(text, steps);
    if (parsed.kind != ScriptOutcome::Kind::Passed) {
      std::fprintf(stderr, "%s: %s\n", options.script.c_str(), parsed.message.c_str());
      return 2;
    }
  }

  std::filesystem::path assets = assetFolder(options.assets);
  // Only the lines the script checks for are kept: a long run writes a trace line a frame.
  engine::LogCapture log(logLinesChecked(steps));
  HeadlessGame game(assets, *settings);

  // Without --prefs the runner keeps progress in memory only, so a script never touches the
  // player's own save.
  if (!options.prefs.empty()) {
    std::string refusal;
    auto saver = openSave(game.store, options.prefs, refusal);
    if (!saver) {
      std::fprintf(stderr, "quillmaze: %s\n", refusal.c_str());
      return 2;
    }
    game.engine.setSaveScheduler(std::move(saver));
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
  // A run that was to keep its progress and did not fails, whatever the script said.
  std::string unsavedLine;
  if (auto* saver = game.engine.saveScheduler()) unsavedLine = closeSave(*saver);
  const bool unsaved = !unsavedLine.empty();
  if (unsaved) std::fprintf(stderr, "quillmaze: %s\n", unsavedLine.c_str());
  switch (outcome.kind) {
    case ScriptOutcome::Kind::Passed:
      if (!options.script.empty())
        std::printf("%s: all %zu steps passed\n", options.script.c_str(), steps.size());
      return unsaved ? kExitUnsaved : 0;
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
