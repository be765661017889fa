#pragma once
// Numbers as the game writes them into text elements: plain decimal, no leading zeros, a minus
// sign for negative values, and a float holding a whole number without a decimal point.

#include <cstdint>
#include <string>

namespace core {

std::string integerText(std::int32_t value);
std::string floatText(float value);
// "No." followed directly by the level number.
std::string levelLabel(std::int32_t level);

}  // namespace core
