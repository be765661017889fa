// The game in a web browser: the same game as on the desktop, with the browser's frame loop
// (the page calls one frame at each display refresh), saved progress in a folder that the page
// keeps in IndexedDB, and a state dump that the page exposes (window.quillmaze.state()) for
// tests and for anyone curious.

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game.h"
#include "app/options.h"
#include "app/sdl/preflight.h"
#include "app/settings.h"
#include "backends/sdl/fonts.h"
#include "backends/sdl/frame_dump.h"
#include "backends/sdl/frame_tick.h"
#include "backends/sdl/library.h"
#include "backends/sdl/mixer_audio.h"
#include "backends/sdl/window.h"
#include "backends/web/browser.h"
#include "backends/web/browser_device.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "engine/scene.h"
#include "platform/save_file.h"

namespace {

namespace sdl = platform::sdl;
namespace web = platform::web;

const std::filesystem::path kAssets = "/assets";

// Everything that lives as long as the page, made in this order and destroyed in reverse.
struct Page {
  std::unique_ptr<sdl::Library> library;
  std::unique_ptr<sdl::Fonts> fonts;
  web::BrowserDevice device;
  std::unique_ptr<sdl::MixerAudio> audio;
  std::unique_ptr<app::Game> game;
  engine::Engine& engine() const { return game->engine; }
  std::unique_ptr<sdl::Window> window;
  std::unique_ptr<sdl::FrameTick> tick;
  int persistedSaves = 0;
  bool quitSaved = false;
  std::string state;  // the last state dump handed to the page
  // Frames since the page last read the state dump, and how many of them were presented.
  long frames = 0, presented = 0;
};

std::unique_ptr<Page> page;
bool failed = false;

// The screen as the page last described it (web/screen.js): kept apart from the game, since the
// page may tell it before the game has started.
struct PageScreen {
  engine::SafeInsets insets;
  bool handheld = false;
};
PageScreen pageScreen;

void fail(const std::string& message) {
  std::fprintf(stderr, "quillmaze: %s\n", message.c_str());
  failed = true;
  emscripten_cancel_main_loop();
}

// Made on the first frame after the save folder has been read back from IndexedDB.
void start() {
  auto g = std::make_unique<Page>();
  std::string error;
  app::Options options;
  auto settings = app::loadSettings(options, error);
  if (!settings) return fail(error);
  g->library = sdl::Library::start(sdl::Library::Video::Needed, error);
  if (!g->library) return fail(error);
  g->fonts = sdl::Fonts::open(sdl::FontFiles{}, error);
  if (!g->fonts) return fail(error);
  g->audio = sdl::MixerAudio::open(kAssets / "sounds", error);
  if (!g->audio) return fail(error);
  g->game = std::make_unique<app::Game>(g->device, *g->audio, kAssets, *settings);
  engine::Engine& engine = g->engine();

  app::Preflight checked;
  if (auto problem = app::preflight(engine, g->game->scenes, *g->audio, *g->fonts, checked))
    return fail(*problem);

  // The page has one thread, and its save folder lives in memory until persisted: saving inline
  // costs the frame no disk wait.
  auto saver = std::make_unique<engine::SaveScheduler>(
      g->game->store, platform::SaveFile(std::filesystem::path(web::kSaveFolder) / "progress.save"),
      core::keys::progressKeys(), engine::SaveWorker::Mode::Inline);
  saver->load();
  engine.setSaveScheduler(std::move(saver));
  g->persistedSaves = engine.saveScheduler()->saves();

  g->window = sdl::Window::open("Quillmaze", /*fullscreen=*/false, error);
  if (!g->window) return fail(error);
  g->tick = std::make_unique<sdl::FrameTick>(
      sdl::FrameTick::Parts{engine, *g->window, *g->fonts, g->device, g->game->ads});
  engine.setScene(std::move(checked.home));
  page = std::move(g);
  engine::log().info("The game is running in the browser");
}

void persistIfSaved() {
  auto* saver = page->engine().saveScheduler();
  if (saver->saves() == page->persistedSaves) return;
  page->persistedSaves = saver->saves();
  web::persistSaveFolder();
}

void frame() {
  if (failed) return;
  if (!page) {
    if (web::saveFolderReady()) start();
    return;
  }
  Page& g = *page;
  g.tick->setScreen(pageScreen.insets, pageScreen.handheld);
  auto stepped = g.tick->step(emscripten_get_now() / 1000);
  if (stepped == sdl::FrameTick::Stepped::Failed) return fail(*g.engine().fatalError());
  if (stepped == sdl::FrameTick::Stepped::Closed) return;  // no browser closes SDL's window
  persistIfSaved();
  // The back key on the home screen quits a desktop game; a page is never closed by the game,
  // so all that is left of quitting is saving at once.
  if (stepped == sdl::FrameTick::Stepped::Quit && !g.quitSaved) {
    g.quitSaved = true;
    g.engine().saveScheduler()->flush();
    persistIfSaved();
  }
  // As on the desktop, a frame that shows nothing new is neither drawn nor presented: the
  // canvas keeps its last picture, and a phone's battery is spared the redraw.
  ++g.frames;
  if (!g.tick->draw()) return;
  ++g.presented;
  g.tick->present();
}

}  // namespace

extern "C" {

// The state dump of the latest frame, as JSON text; the page's quillmaze.state() parses it.
EMSCRIPTEN_KEEPALIVE const char* qm_web_state() {
  if (!page) return failed ? "{\"failed\": true}" : "{\"starting\": true}";
  sdl::FrameTimes times;
  times.frames = page->frames;
  times.presentedShare = page->frames > 0 ? double(page->presented) / page->frames : 1;
  page->frames = page->presented = 0;
  page->state =
      sdl::stateDump(page->engine(), page->tick->renderer().stats(), times, page->engine().frame());
  return page->state.c_str();
}

// The page's description of the screen: the safe area's insets in device pixels, and whether it
// is a handheld screen (one with a coarse pointer), which the game asks to be held upright.
EMSCRIPTEN_KEEPALIVE void qm_web_screen(double left, double top, double right, double bottom,
                                        int handheld) {
  pageScreen.insets = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                       static_cast<float>(bottom)};
  pageScreen.handheld = handheld != 0;
}

// What the page's own buttons go by (web/fullscreen.js): the scene up, and whether a panel is
// open over it. Unlike the state dump it leaves the frame counters alone, so a page that asks
// twice a second does not disturb the figures a test reads.
EMSCRIPTEN_KEEPALIVE const char* qm_web_scene() {
  static std::string answer;
  engine::Scene* scene = page ? page->engine().scene() : nullptr;
  if (!scene) return "{}";
  bool panel = false;
  scene->forEachObject([&](engine::Object& o) {
    const std::string& name = o.name();
    if (!panel && o.shownInScene() && !engine::isBeingDestroyed(o) && name.ends_with("Panel"))
      panel = true;
  });
  answer = nlohmann::json{{"scene", scene->name()}, {"panel", panel}}.dump();
  return answer.c_str();
}

// The browser's back (web/page_input.js): the game's back key, as Escape is on the desktop.
EMSCRIPTEN_KEEPALIVE void qm_web_back() {
  if (page) page->engine().input().keyDown(engine::Key::Back);
}

// The page is being hidden or closed: save now and write through to IndexedDB.
EMSCRIPTEN_KEEPALIVE void qm_web_flush() {
  if (!page) return;
  page->engine().saveScheduler()->flush();
  persistIfSaved();
}
}

int main() {
  web::mountSaveFolder();
  emscripten_set_main_loop(frame, 0, /*simulate_infinite_loop=*/1);
  return 0;
}
