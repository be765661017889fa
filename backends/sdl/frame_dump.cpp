#include "backends/sdl/frame_dump.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/on_screen_keyboard.h"
#include "platform/ad_overlay.h"

namespace platform::sdl {

namespace {

volatile std::sig_atomic_t dumpSignalled = 0;

extern "C" void onDumpSignal(int) {
  dumpSignalled = 1;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

std::filesystem::path withSuffix(const std::filesystem::path& stem, const char* suffix) {
  return stem.string() + suffix;
}

bool replaceFile(const std::filesystem::path& tmp, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) engine::log().warn("Cannot write {}: {}", file.string(), ec.message());
  return !ec;
}

}  // namespace

bool saveOutputPng(SDL_Renderer* renderer, const std::filesystem::path& file) {
#ifdef __EMSCRIPTEN__
  // The browser build has no PNG writer; its page can capture the canvas itself.
  (void)renderer;
  (void)file;
  return false;
#else
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  std::unique_ptr<SDL_Surface, SurfaceDeleter> s(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!s) return false;
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
    engine::log().warn("Cannot save the frame to {}: {}", file.string(), SDL_GetError());
    return false;
  }
  // libpng directly, which the fonts load anyway, rather than SDL2_image and the decoders of a
  // dozen formats it would bring into every run for this one writer.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(w);
  png.height = static_cast<png_uint_32>(h);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, file.c_str(), 0, s->pixels, s->pitch, nullptr)) {
    engine::log().warn("Cannot save the frame to {}: {}", file.string(), png.message);
    png_image_free(&png);
    return false;
  }
  return true;
#endif
}

std::string stateDump(engine::Engine& engine, const RenderStats& stats, const FrameTimes& times,
                      long dumpNumber) {
  nlohmann::json j;
  j["dump"] = dumpNumber;
  j["frame"] = engine.frame();
  j["scene"] = engine.scene() ? engine.scene()->name() : "";
  const engine::Camera& cam = engine.camera();
  j["window"] = {{"width", cam.windowWidth()}, {"height", cam.windowHeight()}};
  j["canvas"] = {{"x", cam.canvasOrigin().x}, {"y", cam.canvasOrigin().y}, {"scale", cam.scale()}};
  const engine::CanvasRect view = cam.view(), safe = cam.safeView();
  j["view"] = {
      {"left", view.left}, {"bottom", view.bottom}, {"right", view.right}, {"top", view.top}};
  j["safeView"] = {
      {"left", safe.left}, {"bottom", safe.bottom}, {"right", safe.right}, {"top", safe.top}};
  j["asksToTurnUpright"] = engine.asksToTurnUpright();
  j["saveNotice"] = engine.saveNotice();
  j["rendered"] = {{"texts", stats.textsRendered},      {"sprites", stats.spritesRendered},
                   {"prerendered", stats.prerendered},  {"objects", stats.objectsDrawn},
                   {"textsCached", stats.textsCached},  {"items", stats.itemsDrawn},
                   {"itemsHidden", stats.itemsHidden},  {"overdraw", stats.overdraw},
                   {"stateChanges", stats.stateChanges}};
  j["milliseconds"] = {{"work", times.medianWork},
                       {"interval", times.medianInterval},
                       {"present", times.medianPresent},
                       {"longestWork", times.longestWork},
                       {"cpu", times.meanCpu}};
  j["frames"] = {{"counted", times.frames},
                 {"presentedShare", times.presentedShare},
                 {"maxAllocations", times.maxAllocations},
                 {"allocationsCounted", times.allocationsCounted}};
  auto shown = nlohmann::json::array();
  auto texts = nlohmann::json::object();
  auto positions = nlohmann::json::object();
  if (engine::Scene* scene = engine.scene()) {
    scene->forEachObject([&](engine::Object& o) {
      if (!o.shownInScene() || engine::isBeingDestroyed(o)) return;
      shown.push_back(o.path());
      if (o.text) texts[o.path()] = o.text->text;
      engine::Vec3 at = o.worldPosition();
      positions[o.path()] = {at.x, at.y};
    });
  }
  j["shown"] = std::move(shown);
  j["texts"] = std::move(texts);
  j["positions"] = std::move(positions);
  // The ad overlay's full-screen cards, top last, as the player sees them.
  auto cards = nlohmann::json::array();
  if (const auto* ads = engine.services().find<AdOverlay>()) {
    for (const AdCard& c : ads->cards()) {
      // The close button's centre as a canvas point, where a test clicks it.
      const AdRect& b = c.closeButton;
      const engine::CanvasRect column = cam.column();
      float cx = column.left + (b.x + b.width / 2) * kAdScreenDensity;
      float cy = column.top - (b.y + b.height / 2) * kAdScreenDensity;
      cards.push_back({{"kind", c.kind == AdKind::RewardedVideo ? "video" : "interstitial"},
                       {"takesInput", c.takesInput},
                       {"closable", c.closable},
                       {"close", {cx, cy}}});
    }
  }
  j["adCards"] = std::move(cards);
  engine::Object* focused = engine.ui().focusedField();
  j["focusedField"] = focused ? nlohmann::json(focused->path()) : nlohmann::json(nullptr);
  // Whether the on-screen keyboard is up and has stopped sliding: its keys' positions above are
  // where a finger finds them once it has.
  nlohmann::json keyboard = nullptr;
  if (engine::Scene* scene = engine.scene())
    scene->forEachObject([&](engine::Object& o) {
      auto* k = o.getComponent<engine::OnScreenKeyboard>();
      if (!k || !keyboard.is_null()) return;
      engine::Object* kb = k->keyboard.get();
      keyboard = {{"path", kb ? kb->path() : ""},
                  {"up", kb && kb->shownInScene()},
                  {"settled", k->settled()}};
    });
  j["onScreenKeyboard"] = std::move(keyboard);
  // Invalid UTF-8 typed into a field must not stop a dump.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

FrameDumper::FrameDumper() {
  if (const char* env = std::getenv("QUILLMAZE_DUMP"); env && *env) {
    stem_ = env;
    fromEnvironment_ = true;
  } else {
    stem_ = "quillmaze-dump";
  }
  std::signal(SIGUSR1, onDumpSignal);
}

FrameDumper::~FrameDumper() {
  std::signal(SIGUSR1, SIG_DFL);
}

bool FrameDumper::due() {
  bool first = firstFrame_ && fromEnvironment_;
  firstFrame_ = false;
  bool signalled = dumpSignalled != 0;
  dumpSignalled = 0;
  return first || signalled;
}

void FrameDumper::write(SDL_Renderer* renderer, engine::Engine& engine, const RenderStats& stats,
                        const FrameTimes& times) {
  auto png = withSuffix(stem_, ".png"), json = withSuffix(stem_, ".json");
  auto pngTmp = withSuffix(stem_, ".png.tmp"), jsonTmp = withSuffix(stem_, ".json.tmp");
  if (!saveOutputPng(renderer, pngTmp) || !replaceFile(pngTmp, png)) return;
  {
    std::ofstream out(jsonTmp, std::ios::trunc);
    out << stateDump(engine, stats, times, ++written_) << '\n';
    if (!out) {
      engine::log().warn("Cannot write {}", jsonTmp.string());
      return;
    }
  }
  if (replaceFile(jsonTmp, json))
    engine::log().info("Frame dump {} written to {}", written_, json.string());
}

}  // namespace platform::sdl
