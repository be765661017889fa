#pragma once

namespace app {

// Parses the command line and runs the game: the desktop window, or the headless runner.
// Returns the process's exit status: 0 done, 1 a script check failed, 2 bad usage or data.
int runCommandLine(int argc, char** argv);

}  // namespace app
