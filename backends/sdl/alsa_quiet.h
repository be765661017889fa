#pragma once
// ALSA writes its own lines to stderr while SDL looks for a sound device: eight of them on a
// machine without sound, before SDL's one reason, which the game logs. quietAlsa() routes them
// to nowhere, so a machine without sound says so in one line.

namespace platform::sdl {

// Call before SDL's audio starts; does nothing where ALSA is not there to load.
void quietAlsa();

}  // namespace platform::sdl
