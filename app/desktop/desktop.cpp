#include "app/desktop.h"

#include <cstdio>
#include <future>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <string>

#include "app/asset_paths.h"
#include "app/desktop/frame_loop.h"
#include "app/game.h"
#include "app/save_opening.h"
#include "app/scene_watch.h"
#include "app/sdl/preflight.h"
#include "backends/sdl/fonts.h"
#include "backends/sdl/frame_dump.h"
#include "backends/sdl/frame_tick.h"
#include "backends/sdl/library.h"
#include "backends/sdl/message_box.h"
#include "backends/sdl/mixer_audio.h"
#include "backends/sdl/sdl_device.h"
#include "backends/sdl/window.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "engine/scene_reload.h"
#include "platform/save_file.h"

namespace app {

namespace {

namespace sdl = platform::sdl;

int fail(const std::string& message) {
  std::fprintf(stderr, "quillmaze: %s\n", message.c_str());
  return 2;
}

// A second start from the desktop's menu has no terminal to read: the refusal is a message box
// too, where the window system can show one.
int alreadyRunning(const std::string& message) {
  std::fprintf(stderr, "quillmaze: %s\n", message.c_str());
  sdl::showAlreadyRunning(message);
  return 2;
}

int noDisplay(const std::string& why) {
  std::fprintf(stderr,
               "quillmaze: there is no display to open the game's window on (SDL: %s).\n"
               "To play without a window, use the headless runner:\n"
               "  quillmaze --headless --script FILE\n",
               why.c_str());
  return 2;
}

// What the scenes' check found: the first problem, or the home scene ready to install.
struct Checked {
  std::optional<std::string> problem;
  Preflight scenes;
};

}  // namespace

int runDesktop(const Options& options) {
  std::string error;
  auto settings = loadSettings(options, error);
  if (!settings) return fail(error);

  auto library = sdl::Library::start(sdl::Library::Video::Needed, error);
  if (!library) return noDisplay(error);
  std::filesystem::path assets = assetFolder(options.assets);
  // What the game plays through, made before it and gone after it. Neither starts a thread.
  sdl::SdlDevice device;
  auto audio = sdl::MixerAudio::unopened(assets / "sounds");
  Game game(device, *audio, assets, *settings);
  engine::Engine& engine = game.engine;
  // The save is locked before any other thread starts: the message box of a second start runs
  // in a child process forked from this one, which must not inherit a lock another thread held.
  std::filesystem::path savePath =
      options.prefs.empty() ? defaultSavePath() : std::filesystem::path(options.prefs);
  std::string refusal;
  auto saver = openSave(game.store, savePath, refusal);
  if (!saver) return alreadyRunning(refusal);
  // The sound device is looked for while the fonts, the scenes and the window open; the first
  // use of the mixer, the sounds' check, waits for it.
  audio->startOpening();
  auto fonts = sdl::Fonts::open(sdl::FontFiles{}, error);
  if (!fonts) return fail(error);

  // The scenes load and are checked on a thread of their own while the window opens, the
  // longest wait of the start; the window is shown only once they are checked, so bad data
  // still opens none. Until that thread is done the mixer and the fonts are its alone.
  auto checking = std::async(std::launch::async, [&] {
    Checked out;
    LoadedScenes loaded = loadScenes(engine, game.scenes);
    out.problem = audio->finishOpening();
    if (!out.problem) out.problem = checkScenes(loaded, game.scenes, *audio, *fonts, out.scenes);
    loaded = {};
    return out;
  });

  engine.setSaveScheduler(std::move(saver));

  auto window =
      sdl::Window::open("Quillmaze", options.fullscreen, error, sdl::Window::Shown::Later);
  if (!window) return fail(error);
  Checked checked = checking.get();
  if (checked.problem) return fail(*checked.problem);
  if (game.settings.ads.developerMode)
    watchScenes(engine, assets / "scenes",
                [&](const engine::Scene& s, const std::filesystem::path& f) {
                  return checkScene(s, f, *audio, *fonts, false);
                });
  window->show();
  sdl::FrameTick tick({engine, *window, *fonts, device, game.ads});
  sdl::FrameDumper dumper;

  engine.setScene(std::move(checked.scenes.home));
  // The scene only checked is gone, but malloc keeps the pages it had; they are given back once
  // the first frame is shown, as giving them back holds every thread's malloc meanwhile.
  auto trim = [] {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  };
  int status = runFrameLoop({engine, *window, tick, dumper, trim});
  engine.setSceneReload(nullptr);  // its check refers to the fonts, which go before the engine
  if (auto unsaved = closeSave(*engine.saveScheduler()); !unsaved.empty())
    std::fprintf(stderr, "quillmaze: %s\n", unsaved.c_str());
  return status;
}

}  // namespace app
