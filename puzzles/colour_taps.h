#pragma once
// The two levels answered by tapping a red and a blue shape: the red/blue counter of level 56
// and the trapezoids of level 61. Both share `Redcount` and `bluecount` on the GameControl, so
// taps left on one of them carry over to the other.

#include "core/game_control.h"

namespace puzzles {

// Level 56: red taps run 1 ... 7, 9, 10, 11; one blue tap at a red count of 11 wins, a blue
// tap at any other count loses and restarts the red count.
void RedCount(core::GameControl& gc);
void BlueCount(core::GameControl& gc);

// Level 61: exactly two red and four blue taps, in any order, win; a third red or fifth blue
// tap loses. The third blue tap makes the two trapezoids trade places.
void RedTrapezoidLv61(core::GameControl& gc);
void BlueTrapezoidLv61(core::GameControl& gc);

}  // namespace puzzles
