#include "app/command_line.h"

#include <cstdio>

namespace app {

int runCommandLine(int, char**) {
  std::puts("quillmaze " QM_VERSION);
  return 0;
}

}  // namespace app
