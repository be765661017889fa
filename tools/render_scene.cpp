// render_scene: draws a scene (or one level panel) offscreen, as the game would, into a PNG.
// Needs no display: it draws through SDL's software renderer.
//
//   render_scene FILE OUT.png [--size WxH] [--frames N] [--script FILE] [--level N]
//                [--assets DIR]
//
// FILE is a scene file, or a level file (one object under "object"), which is drawn inside a
// small scene of its own with a GameControl. --level N stores "level" = N first, so the game
// scene opens on that level's panel. The scene runs one frame, then the script (if any), then
// N more frames (default 1), and the last frame is written.

#include <SDL2/SDL.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/asset_paths.h"
#include "app/headless_game.h"
#include "app/script_runner.h"
#include "backends/sdl/fonts.h"
#include "backends/sdl/frame_dump.h"
#include "backends/sdl/library.h"
#include "backends/sdl/renderer.h"
#include "core/store_keys.h"
#include "engine/log.h"
#include "engine/scene_loader.h"

namespace {

namespace sdl = platform::sdl;

// Defaults stand for options not given. A level of 0 means none was asked for, which is
// unambiguous because parse accepts no level below 1.
struct Args {
  std::string scene, out, script, assets;
  int width = 720, height = 1280;
  long frames = 1, level = 0;
};

const char* kUsage =
    "usage: render_scene FILE OUT.png [--size WxH] [--frames N] [--script FILE] [--level N] "
    "[--assets DIR]\n";

// Succeeds only if the entire string is one decimal number of at least low. Comparing p with the
// end rejects "12x", and an empty string fails in from_chars. out may already be overwritten when
// this returns false, so callers must not use it then.
bool whole(const std::string& s, long& out, long low) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= low;
}

// error must be empty on entry, since the loop treats any text in it as a failure. Options and the
// two file names may come in any order.
bool parse(int argc, char** argv, Args& a, std::string& error) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Taking a value advances i, so the loop does not see it again as an argument of its own. The
    // next argument is taken whatever it looks like, even with a leading dash.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return {};
      }
      return argv[++i];
    };
    if (arg == "--size") {
      std::string v = value();
      auto x = v.find('x');
      long w = 0, h = 0;
      // For "720x1280", x is 3, giving "720" and "1280". A second x, as in "720x1280x2", is left
      // in the height and makes whole fail. The upper limit also keeps the casts to int lossless.
      if (x == std::string::npos || !whole(v.substr(0, x), w, 16) ||
          !whole(v.substr(x + 1), h, 16) || w > 8192 || h > 8192) {
        error = "--size needs WIDTHxHEIGHT, each 16 to 8192, got \"" + v + "\"";
        return false;
      }
      a.width = static_cast<int>(w);
      a.height = static_cast<int>(h);
    } else if (arg == "--frames") {
      std::string v = value();
      if (!whole(v, a.frames, 0)) {
        error = "--frames needs a whole number of 0 or more, got \"" + v + "\"";
        return false;
      }
    } else if (arg == "--level") {
      std::string v = value();
      if (!whole(v, a.level, 1) || a.level > 120) {
        error = "--level needs a level number from 1 to 120, got \"" + v + "\"";
        return false;
      }
    } else if (arg == "--script") {
      a.script = value();
    } else if (arg == "--assets") {
      a.assets = value();
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option \"" + arg + "\"";
      return false;
    } else {
      positional.push_back(arg);
    }
    // --script and --assets accept any text, so a missing value shows up only here, through the
    // message left by the lambda.
    if (!error.empty()) return false;
  }
  if (positional.size() != 2) {
    error = "expected a scene file and an output file";
    return false;
  }
  a.scene = positional[0];
  a.out = positional[1];
  return true;
}

// A level file holds one object under "object"; it gets a scene with a controller around it.
std::optional<std::string> loadAny(app::HeadlessGame& game, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot be read";
  std::stringstream text;
  text << in.rdbuf();
  // The last two arguments turn exceptions off and allow comments. Malformed text gives a
  // discarded value, which is not an object, so it falls through to game.load.
  auto json = nlohmann::json::parse(text.str(), nullptr, false, true);
  if (json.is_object() && json.contains("object")) {
    // In these nested braces, a list made up only of pairs that start with a string becomes an
    // object, and other lists become arrays, so the brace depth matters. The include holds only
    // the file name, so the level's own folder is passed as the base folder below.
    nlohmann::json wrapper = {
        {"objects",
         {{{"name", "RenderController"}, {"components", {{{"type", "GameControl"}}}}},
          {{"include", file.filename().string()}}}}};
    auto loaded = engine::loadSceneFromText(game.engine, wrapper.dump(), file.string(),
                                            "Game Scene", file.parent_path());
    if (!loaded.scene) return loaded.error;
    game.engine.setScene(std::move(loaded.scene));
    return std::nullopt;
  }
  // Only a file named exactly home.json gets the Home scene name.
  std::string name = file.filename() == "home.json" ? "Home" : "Game Scene";
  return game.load(file, name);
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  std::string error;
  if (!parse(argc, argv, args, error)) {
    std::fprintf(stderr, "render_scene: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  auto library = sdl::Library::start(sdl::Library::Video::None, error);
  if (!library) {
    std::fprintf(stderr, "render_scene: %s\n", error.c_str());
    return 2;
  }
  auto fonts = sdl::Fonts::open(sdl::FontFiles{}, error);
  if (!fonts) {
    std::fprintf(stderr, "render_scene: %s\n", error.c_str());
    return 2;
  }
  std::vector<app::ScriptStep> steps;
  if (!args.script.empty()) {
    std::ifstream in(args.script);
    auto parsed = in ? app::parseScript(in, steps)
                     : app::ScriptOutcome{app::ScriptOutcome::Kind::BadScript, 0, "cannot be read"};
    if (parsed.kind != app::ScriptOutcome::Kind::Passed) {
      std::fprintf(stderr, "%s: %s\n", args.script.c_str(), parsed.message.c_str());
      return 2;
    }
  }

  engine::LogCapture log;
  app::HeadlessGame game(app::assetFolder(args.assets));
  game.engine.setWindowSize(args.width, args.height);
  if (args.level > 0) game.store.set(core::keys::kLevel, static_cast<std::int32_t>(args.level));
  if (auto failed = loadAny(game, args.scene)) {
    std::fprintf(stderr, "render_scene: %s\n", failed->c_str());
    return 2;
  }
  game.run(1);
  auto outcome = app::runScript(game, steps, log);
  if (outcome.kind != app::ScriptOutcome::Kind::Passed) {
    std::fprintf(stderr, "%s: %s\n", args.script.c_str(), outcome.message.c_str());
    return outcome.kind == app::ScriptOutcome::Kind::CheckFailed ? 1 : 2;
  }
  game.run(static_cast<int>(args.frames));
  if (const auto& fatal = game.engine.fatalError()) {
    std::fprintf(stderr, "render_scene: %s\n", fatal->c_str());
    return 2;
  }

  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, args.width, args.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "render_scene: no software renderer: %s\n", SDL_GetError());
    if (target) SDL_FreeSurface(target);
    return 2;
  }
  bool saved = false;
  {
    sdl::SceneRenderer scene(renderer, *fonts);
    scene.draw(game.engine, {}, &game.ads);
    saved = sdl::saveOutputPng(renderer, args.out);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  if (!saved) {
    std::fprintf(stderr, "render_scene: cannot write %s\n", args.out.c_str());
    return 2;
  }
  std::printf("%s\n", args.out.c_str());
  return 0;
}
