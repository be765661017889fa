#pragma once
// The save may hold any 32-bit value under "level" and "highestLevel": a file from a build with
// more levels, one edited by hand. A component that counts or steps with one takes it into the
// levels' range first, so that no step overflows and no loop runs two billion times; the store
// keeps what it holds, so nothing the player saved is rewritten by reading it.

#include <algorithm>
#include <cstdint>

namespace core {

inline constexpr std::int32_t kLevelCount = 120;

// `stored` within [low, kLevelCount]; low is 0 where a stored 0 keeps its meaning (no level
// chosen yet), 1 where a level is shown.
inline std::int32_t levelInRange(std::int32_t stored, std::int32_t low) {
  return std::clamp(stored, low, kLevelCount);
}

}  // namespace core
