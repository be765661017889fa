#pragma once

#include "app/options.h"

namespace app {

// The game in a window, through the SDL backend. Returns the exit status.
int runDesktop(const Options& options);

}  // namespace app
