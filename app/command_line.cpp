/*
 * Turns the arguments into options, answers help and version itself, and otherwise hands over to
 * the headless or desktop runner, whose status it returns. Usage errors go to stderr with status
 * 2, requested help to stdout with 0.
 */
#include "app/command_line.h"

#include <cstdio>

#include "app/desktop.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "engine/log.h"

namespace app {

int runCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "quillmaze: %s\n\n%s", error.c_str(), usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::puts("quillmaze " QM_VERSION);
    return 0;
  }
  // Checked after help and version, so those two answer before the level is looked at; an empty
  // level keeps the current one.
  if (!options->logLevel.empty() && !engine::setLogLevel(options->logLevel)) {
    std::fprintf(stderr, "quillmaze: unknown log level \"%s\"\n\n%s", options->logLevel.c_str(),
                 usage().c_str());
    return 2;
  }
  if (options->headless) return runHeadless(*options);
  return runDesktop(*options);
}

}  // namespace app
