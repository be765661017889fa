#pragma once
// The counting levels: the counter buttons, the checks that judge the count against a level's
// target, and the two tap-threshold levels. Each function is an operation of the one
// GameControl, registered under its own name; a verdict here is a plain assignment (the tick
// and the cross stay where they last stood).

#include <array>
#include <cstdint>
#include <string_view>

#include "core/game_control.h"

namespace puzzles {

// Counter buttons: change `count`, never judge.
void Increment(core::GameControl& gc);
void Decrement(core::GameControl& gc);
void Clear(core::GameControl& gc);
void Count1(core::GameControl& gc);
void Count5(core::GameControl& gc);

// One count check: the operation's name and the count that wins its level.
struct CountCheck {
  std::string_view operation;
  std::int32_t target;
};
// Every count check, in level order.
const std::array<CountCheck, 12>& countChecks();

// Judges `count` against `target`, then sets `count` to 0 whatever the verdict.
void judgeCount(core::GameControl& gc, std::int32_t target);

// Counts one tap; the tap that brings `count` to exactly `threshold` wins and clears it.
// Never sets the verdict to false and never clears a count that has passed the threshold.
void countToThreshold(core::GameControl& gc, std::int32_t threshold);
void Level18(core::GameControl& gc);
void Level42(core::GameControl& gc);

}  // namespace puzzles
