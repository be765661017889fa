#pragma once
// Levels answered by holding: two buttons pressed together, and the press-and-hold button whose
// timer GameControl's frame step runs. The press operations belong on pointer-down bindings and
// the stop operations on pointer-up bindings.

#include "core/game_control.h"

namespace puzzles {

// The level is won when one button goes down while the other is still held. Never false.
void Button1Press(core::GameControl& gc);
void Button2Press(core::GameControl& gc);
void Button1Stop(core::GameControl& gc);
void Button2Stop(core::GameControl& gc);

// Start and stop the hold timer; nothing else.
void OnButtonpress(core::GameControl& gc);
void OnButtonStop(core::GameControl& gc);

}  // namespace puzzles
