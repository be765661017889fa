/*
 * Buttons move the controller's one count by saturating adds; judgeCount compares and always
 * clears it, while countToThreshold counts and judges in the same tap.
 */
#include "puzzles/counting.h"

#include "core/saturating.h"

namespace puzzles {

void Increment(core::GameControl& gc) {
  gc.count = core::saturatingAdd(gc.count, 1);
}
void Decrement(core::GameControl& gc) {
  gc.count = core::saturatingAdd(gc.count, -1);
}
void Clear(core::GameControl& gc) {
  gc.count = 0;
}
void Count1(core::GameControl& gc) {
  gc.count = core::saturatingAdd(gc.count, 1);
}
void Count5(core::GameControl& gc) {
  gc.count = core::saturatingAdd(gc.count, 5);
}

const std::array<CountCheck, 12>& countChecks() {
  static constexpr std::array<CountCheck, 12> checks = {{
      {"Level6OK", 35},
      {"Level7OK", 4},
      {"Level11OK", 10},
      {"Level13OK", 40},
      {"Level14OK", 1},
      {"Level23OK", 15},
      {"Level29OK", 7},
      {"Level30OK", 15},
      {"Level50OK", 21},
      {"Level72OK", 14},
      {"OKLevel98", 3},
      {"OKLv99", 9},
  }};
  return checks;
}

void judgeCount(core::GameControl& gc, std::int32_t target) {
  // Only equality wins: with a target of 35, a count of 36 loses. The verdict must come before the
  // reset.
  gc.setVerdict(gc.count == target);
  gc.count = 0;
}

void countToThreshold(core::GameControl& gc, std::int32_t threshold) {
  gc.count = core::saturatingAdd(gc.count, 1);
  if (gc.count != threshold) return;
  gc.setVerdict(true);
  gc.count = 0;
}

// Counting starts from whatever the shared count holds: from 0 the third tap wins, from 1 the
// second.
void Level18(core::GameControl& gc) {
  countToThreshold(gc, 3);
}
void Level42(core::GameControl& gc) {
  countToThreshold(gc, 4);
}

}  // namespace puzzles
