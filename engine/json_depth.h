#pragma once
// How deeply a JSON text nests, read without parsing it, so the parser's depth watch (a callback
// on every value, which makes parsing markedly slower) is needed only for texts that come near
// the limit.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The most arrays and objects open at once anywhere in `text`, strings and // or /* */ comments
// skipped. Up to the first syntax fault it counts as the parser does; past one the parser stops
// anyway. A callback depth the parser reports is never more than this.
std::size_t jsonNesting(std::string_view text);
// As jsonNesting, and sets bit i of `written` when some string in `text` (a key or a value,
// comments aside) is written exactly as words[i], no escape in it; at most 32 words.
std::size_t jsonNesting(std::string_view text, std::span<const std::string_view> words,
                        std::uint32_t& written);

// Parses `text` (comments allowed) into `out`, refusing arrays and objects nested deeper than
// `maxDepth`. Returns what is wrong, after `label`, or nothing. The depth watch runs only when
// jsonNesting finds the text near the limit.
std::optional<std::string> parseNestedJson(std::string_view text, int maxDepth,
                                           const std::string& label, nlohmann::json& out);
// As above, and sets `written` as jsonNesting does, from the one scan of the text.
std::optional<std::string> parseNestedJson(std::string_view text, int maxDepth,
                                           const std::string& label, nlohmann::json& out,
                                           std::span<const std::string_view> words,
                                           std::uint32_t& written);

}  // namespace engine
