/*
 * Turns numbers into display text, with levelLabel building on integerText.
 */
#include "core/number_text.h"

#include <cmath>
#include <cstdio>

namespace core {

std::string integerText(std::int32_t value) {
  return std::to_string(value);
}

std::string floatText(float value) {
  // The finite and size tests keep the cast within long long's range: 3.0 gives "3", while 2.5
  // falls through to %g.
  if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15f)
    return std::to_string(static_cast<long long>(value));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
  return buf;
}

std::string levelLabel(std::int32_t level) {
  return "No." + integerText(level);
}

}  // namespace core
