/*
 * Checks UTF-8 one sequence at a time: utf8SequenceAt takes the length and the second byte's range
 * from the lead byte, then tests the bytes that follow, and isWellFormedUtf8 steps through a text
 * by the lengths it returns.
 */
#include "engine/utf8.h"

namespace engine {

namespace {

bool inRange(unsigned char b, unsigned char low, unsigned char high) {
  return b >= low && b <= high;
}

}  // namespace

std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  // The second byte's range is what rules out overlong forms, surrogates and values past
  // U+10FFFF (RFC 3629, section 4).
  unsigned char low = 0x80, high = 0xBF;
  if (inRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (inRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (inRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before byte(1) is read, or a sequence cut off at the end would read past the text.
  // The subtraction cannot wrap, as `at` is below the size here.
  if (text.size() - at < length) return 0;
  if (!inRange(byte(1), low, high)) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (!inRange(byte(k), 0x80, 0xBF)) return 0;
  return length;
}

bool isWellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = utf8SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace engine
