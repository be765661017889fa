#pragma once
// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms (C0 80 is not a disguised NUL), no
// surrogates (U+D800 to U+DFFF), nothing above U+10FFFF.

#include <cstddef>
#include <string_view>

namespace engine {

// The length (1 to 4) of the well-formed sequence that starts at `at`, or 0 if none does.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at);

bool isWellFormedUtf8(std::string_view text);

}  // namespace engine
