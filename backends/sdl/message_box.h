#pragma once
// A message box of the window system, for what a player started from the desktop's menu must
// read but has no terminal to read it in.

#include <string>

namespace platform::sdl {

// Shows "Quillmaze is already running" in a box of its own, with `detail` (the save's lock) below
// it, and waits until the player closes it. Does nothing where no box can be shown.
void showAlreadyRunning(const std::string& detail);

}  // namespace platform::sdl
