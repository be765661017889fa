#include "engine/json_depth.h"

#include <nlohmann/json.hpp>

namespace engine {

std::size_t jsonNesting(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      auto end = text.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::optional<std::string> parseNestedJson(std::string_view text, int maxDepth,
                                           const std::string& label, nlohmann::json& out) {
  using Json = nlohmann::json;
  struct TooDeep {};
  // The parser itself is iterative; the callback only watches the depth.
  auto watchDepth = [maxDepth](int depth, Json::parse_event_t, Json&) {
    if (depth > maxDepth) throw TooDeep{};
    return true;
  };
  try {
    if (jsonNesting(text) <= static_cast<std::size_t>(maxDepth))
      out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    else
      out = Json::parse(text, watchDepth, true, /*ignore_comments=*/true);
  } catch (const TooDeep&) {
    return label + ": JSON nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const Json::exception& e) {
    // Parse errors, and numbers too large for a double (out_of_range).
    return label + ": malformed JSON: " + e.what();
  }
  return std::nullopt;
}

}  // namespace engine
