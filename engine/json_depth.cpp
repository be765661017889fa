#include "engine/json_depth.h"

#include <array>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {

std::size_t jsonNesting(std::string_view text) {
  std::uint32_t written = 0;
  return jsonNesting(text, {}, written);
}

std::size_t jsonNesting(std::string_view text, std::span<const std::string_view> words,
                        std::uint32_t& written) {
  written = 0;
  // Most of a scene's bytes are inside strings or between brackets; the table and memchr take
  // them in long strides instead of a test a byte.
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> t{};
    for (char c : std::string_view("\"/[]{}")) t[static_cast<unsigned char>(c)] = true;
    return t;
  }();
  const char* const data = text.data();
  const std::size_t n = text.size();
  auto next = [&](std::size_t from, char c) {
    const void* at = from < n ? std::memchr(data + from, c, n - from) : nullptr;
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - data) : n;
  };
  std::size_t depth = 0, deepest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    char c = data[i];
    if (!kSpecial[static_cast<unsigned char>(c)]) continue;
    if (c == '"') {
      // The string ends at the first quote behind an even run of backslashes: a backslash
      // escapes the byte after it, and the byte before the run is none.
      std::size_t open = i;
      for (i = next(open + 1, '"'); i < n; i = next(i + 1, '"')) {
        std::size_t run = i;
        while (run > open + 1 && data[run - 1] == '\\') --run;
        if ((i - run) % 2 == 0) break;
      }
      if (i < n) {
        std::string_view content(data + open + 1, i - open - 1);
        for (std::size_t w = 0; w < words.size() && w < 32; ++w)
          if (content == words[w]) written |= std::uint32_t{1} << w;
      }
    } else if (c == '/' && i + 1 < n && data[i + 1] == '/') {
      i = next(i, '\n');
    } else if (c == '/' && i + 1 < n && data[i + 1] == '*') {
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
  std::uint32_t written = 0;
  return parseNestedJson(text, maxDepth, label, out, {}, written);
}

std::optional<std::string> parseNestedJson(std::string_view text, int maxDepth,
                                           const std::string& label, nlohmann::json& out,
                                           std::span<const std::string_view> words,
                                           std::uint32_t& written) {
  using Json = nlohmann::json;
  struct TooDeep {};
  // The parser itself is iterative; the callback only watches the depth.
  auto watchDepth = [maxDepth](int depth, Json::parse_event_t, Json&) {
    if (depth > maxDepth) throw TooDeep{};
    return true;
  };
  try {
    if (jsonNesting(text, words, written) <= static_cast<std::size_t>(maxDepth))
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
