#include <cstdlib>  // defines __GLIBC__ where glibc is the C library
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/command_line.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // One malloc arena for every thread. Left to itself glibc gives the scene loader's thread an
  // arena of its own, where the home scene then lives beside the freed pages of the game scene
  // it proved (1 MiB that no trim returns), and each of the software renderer's threads
  // another. Those threads seldom allocate: a frame drawn in full costs about the same CPU time
  // either way (bench/window_frames.py).
  mallopt(M_ARENA_MAX, 1);
#endif
  return app::runCommandLine(argc, argv);
}
