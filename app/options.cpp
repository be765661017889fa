#include "app/options.h"

#include <charconv>

namespace app {

std::string usage() {
  return R"(Usage: quillmaze [OPTIONS]

Plays Quillmaze, a puzzle game of 120 trick questions.

Options:
  -h, --help            show this help and exit
      --version         show the version and exit
      --fullscreen      start in full screen (F11 toggles it)
      --windowed        start in a window (the default)
      --prefs FILE      keep saved progress in FILE instead of the per-user data folder
      --settings FILE   read settings (store address, ad placements, ad network) from FILE
      --set KEY=VALUE   override one setting of the settings file
      --dev             developer mode: a scene file saved reloads in the game
      --log-level LEVEL trace, debug, info (default), warn, error or off
      --assets DIR      the game's assets folder

Headless runner (no window):
      --headless        run without a window
      --scene FILE      the scene to load (default: the home scene)
      --script FILE     an input script to play; exit 0 if all its checks hold, 1 if one fails
      --frames N        frames to run after the script (default 0 with a script, else 1)
  The headless runner saves progress only with --prefs FILE; without it, nothing is kept.

Exit status: 0 done, 1 a script check failed, 2 bad usage, settings or data,
3 the headless runner played but could not save its progress to --prefs.
)";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word as the option's value and moves `i` past it, so the loop does not read
    // it as an option. A missing or empty word is an error.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "-h" || a == "--help")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--headless")
      o.headless = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--windowed")
      o.windowed = true;
    else if (a == "--dev")
      o.dev = true;
    else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--prefs") {
      if (!value(o.prefs)) return std::nullopt;
    } else if (a == "--settings") {
      if (!value(o.settings)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets)) return std::nullopt;
    } else if (a == "--log-level") {
      if (!value(o.logLevel)) return std::nullopt;
    } else if (a == "--set") {
      std::string kv;
      if (!value(kv)) return std::nullopt;
      // The key must not be empty but the value may be: "KEY=" passes, "=x" does not.
      if (kv.find('=') == std::string::npos || kv.front() == '=') {
        error = "--set needs KEY=VALUE, got \"" + kv + "\"";
        return std::nullopt;
      }
      o.overrides.push_back(kv);
    } else if (a == "--frames") {
      std::string n;
      if (!value(n)) return std::nullopt;
      auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), o.frames);
      // from_chars stops at the first character that is no digit, so "12x" is caught by the end
      // pointer. "-1" does parse and is caught by the range test, which keeps -1 free to mean that
      // the option was not given.
      if (ec != std::errc() || p != n.data() + n.size() || o.frames < 0 || o.frames > kMaxFrames) {
        error = "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) +
                ", got \"" + n + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  if (o.fullscreen && o.windowed) {
    error = "--fullscreen and --windowed exclude each other";
    return std::nullopt;
  }
  // `frames` starts at -1, so even "--frames 0" counts as given here.
  if (!o.headless && (!o.scene.empty() || !o.script.empty() || o.frames >= 0)) {
    error = "--scene, --script and --frames belong to the headless runner; add --headless";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
