#pragma once
// Reading a drawn frame back: a PNG of the renderer's output, and a state dump beside it (the
// scene, the window and canvas, every object shown with its canvas position, the texts on
// screen, the ad cards over them, the on-screen keyboard's state, what the renderer made anew,
// frame times) so a test of the real window can check what a player sees.
//
// A dump is asked for with SIGUSR1 or by the environment: QUILLMAZE_DUMP=STEM makes the game
// write STEM.png and STEM.json after its first drawn frame and on every SIGUSR1; without it a
// SIGUSR1 writes quillmaze-dump.png and .json in the working folder. Both files are replaced
// atomically, the JSON last, so a reader that sees a new "dump" number finds the matching PNG.

#include <SDL2/SDL.h>

#include <filesystem>
#include <string>

#include "backends/sdl/renderer.h"

namespace engine {
class Engine;
}

namespace platform::sdl {

// Writes the renderer's current output (call before presenting) to a PNG. Returns false and
// logs the reason when it cannot.
bool saveOutputPng(SDL_Renderer* renderer, const std::filesystem::path& file);

// How frames went over the last couple of seconds. Milliseconds: the work of one frame
// (events, step, preparing and drawing), the present of a presented frame, the CPU time of a
// frame (the whole process's, the renderer's threads included), and the time from one frame to
// the next (work plus waiting for the display). Frames whose drawing showed nothing new are
// not presented. Allocations: the most any frame made, on the frame loop's thread, the state
// dump's own excluded; -1 when they are not counted.
struct FrameTimes {
  double medianWork = 0;
  double medianInterval = 0;
  double medianPresent = 0;
  double longestWork = 0;  // the slowest frame's work, such as the frame a scene changed on
  double meanCpu = 0;
  double presentedShare = 1;  // of the frames, how many were presented
  long frames = 0;            // frames the figures cover
  long maxAllocations = -1;
  const char* allocationsCounted = "none";
};

// The state dump as JSON text.
std::string stateDump(engine::Engine& engine, const RenderStats& stats, const FrameTimes& times,
                      long dumpNumber);

class FrameDumper {
 public:
  // Reads QUILLMAZE_DUMP and installs the SIGUSR1 handler. One per process.
  FrameDumper();
  ~FrameDumper();
  FrameDumper(const FrameDumper&) = delete;
  FrameDumper& operator=(const FrameDumper&) = delete;

  // Whether a dump is due now; call once per drawn frame, after drawing.
  bool due();
  // Writes STEM.png and STEM.json for the frame just drawn.
  void write(SDL_Renderer* renderer, engine::Engine& engine, const RenderStats& stats,
             const FrameTimes& times);
  const std::filesystem::path& stem() const { return stem_; }

 private:
  std::filesystem::path stem_;
  bool fromEnvironment_ = false;
  bool firstFrame_ = true;
  long written_ = 0;
};

}  // namespace platform::sdl
