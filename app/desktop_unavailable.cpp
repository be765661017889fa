#include <cstdio>

#include "app/desktop.h"

namespace app {

// Until the window front end lands, the game can be played only through the headless runner.
int runDesktop(const Options&) {
  std::fputs(
      "quillmaze: this build has no window front end yet; run the headless game with\n"
      "  quillmaze --headless --script FILE\n",
      stderr);
  return 2;
}

}  // namespace app
