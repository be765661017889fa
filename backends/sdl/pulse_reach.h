#pragma once
// PulseAudio (or PipeWire's server for its clients), below SDL's first sound driver. SDL starts
// that driver by connecting libpulse, which faults in about half a MiB of libpulse's code and
// writes a runtime folder even where no server answers, as on a machine without sound.
// pulseServerMayAnswer() follows libpulse's own rules for where a client looks for its server,
// from outside libpulse, so a search that knows none is there need not start the driver.

namespace platform::sdl {

// False only where libpulse would find no server to connect to and could start none: no server
// named (PULSE_SERVER, a client.conf's default-server, the PULSE_SERVER property of the X
// display's root window), no socket at the places it looks by default (PULSE_RUNTIME_PATH, else
// $XDG_RUNTIME_DIR/pulse, else its runtime folders under the user's configuration; the system
// server's), no TCP it is told to try, and no daemon it could spawn. True wherever it cannot tell.
bool pulseServerMayAnswer();

}  // namespace platform::sdl
