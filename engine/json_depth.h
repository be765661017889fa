#pragma once
// Scene files parsed with a bound on how deeply they nest, so that nothing recursive that walks
// the tree later can be driven too deep. The bound is watched while the tree is built, from the
// parser's own events: no pre-scan of the text and no callback on every value.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Parses `text` (comments allowed) into `out`, refusing arrays and objects nested deeper than
// `maxDepth`. Returns what is wrong, after `label`, or nothing.
std::optional<std::string> parseNestedJson(std::string_view text, int maxDepth,
                                           const std::string& label, nlohmann::json& out);
// As above, and sets bit i of `written` when some key in `text` reads words[i] (escapes
// decoded); at most 32 words.
std::optional<std::string> parseNestedJson(std::string_view text, int maxDepth,
                                           const std::string& label, nlohmann::json& out,
                                           std::span<const std::string_view> words,
                                           std::uint32_t& written);

}  // namespace engine
