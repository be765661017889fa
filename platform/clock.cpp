#include "platform/clock.h"

#include <ctime>

namespace platform {

LocalDate SystemClock::today() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r, not localtime: the latter shares one static buffer across threads.
  if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace platform
