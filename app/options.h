#pragma once
// The command line, parsed. Unknown options and bad values are refused with the usage.

#include <optional>
#include <string>
#include <vector>

namespace app {

// The most frames --frames or one script step may ask for: about 46 hours of play at 60 frames
// a second, far past any test, and far inside the counters that run them.
inline constexpr long kMaxFrames = 10'000'000;

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool fullscreen = false;
  bool windowed = false;
  bool dev = false;
  std::string scene;     // --scene FILE (headless)
  std::string script;    // --script FILE (headless)
  long frames = -1;      // --frames N (headless); -1: as long as the script needs, or 1
  std::string prefs;     // --prefs FILE: the save file
  std::string settings;  // --settings FILE
  std::string logLevel;  // --log-level LEVEL
  std::string assets;    // --assets DIR
  // --set KEY=VALUE, settings given on the command line; they win over the settings file.
  std::vector<std::string> overrides;
};

// Returns the options, or the message to print above the usage.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace app
