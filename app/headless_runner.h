#pragma once

#include "app/options.h"

namespace app {

// quillmaze --headless: loads a scene, plays a script, runs frames. Returns the exit status.
int runHeadless(const Options& options);

}  // namespace app
