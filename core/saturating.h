#pragma once
// Counts that the game adds to can start anywhere: tap counters take their first values from
// the scene, and the stored tip count from whatever the save holds. Adding to one stops at the
// ends of its range instead of overflowing.

#include <cstdint>
#include <limits>

namespace core {

inline std::int32_t saturatingAdd(std::int32_t value, std::int32_t delta) {
  std::int32_t sum;
  if (!__builtin_add_overflow(value, delta, &sum)) return sum;
  return delta > 0 ? std::numeric_limits<std::int32_t>::max()
                   : std::numeric_limits<std::int32_t>::min();
}

}  // namespace core
