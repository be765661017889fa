#pragma once
// The hint shown for each level when the player spends a tip. Often it is the answer itself.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tips {

inline constexpr std::int32_t kTipLevels = 120;

// The tip text of `level` (1 to 120), exactly as the player reads it; none for other numbers.
std::optional<std::string_view> tipText(std::int32_t level);

}  // namespace tips
