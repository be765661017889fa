#pragma once
// ALSA, below SDL's sound drivers. It writes its own lines to stderr while SDL looks for a
// sound device: eight of them on a machine without sound, before SDL's one reason, which the
// game logs. quietAlsa() routes them to nowhere, so a machine without sound says so in one line.
// alsaRefusal() asks ALSA directly whether the device SDL's ALSA driver would open can be opened,
// so a search that knows the answer need not start that driver only to close it again.

#include <optional>
#include <string>

namespace platform::sdl {

// Call before SDL's audio starts; does nothing where ALSA is not there to load.
void quietAlsa();

// Why ALSA's output device (the one AUDIODEV names, as SDL reads it, or "default") cannot be
// opened, in SDL's own words ("ALSA: Couldn't open audio device: ..."); nothing when it opens,
// where ALSA is not there to ask, or where SDL_AUDIO_DEVICE_NAME picks a device by SDL's name. The
// device is closed again at once. Call after quietAlsa().
std::optional<std::string> alsaRefusal();

}  // namespace platform::sdl
