#pragma once
// The verdict on the player's latest attempt: unset, true or false. Unset differs from false.

#include <optional>

namespace core {

using Verdict = std::optional<bool>;

}  // namespace core
