#pragma once
// What the scene trees built from nlohmann's parser events share: the depth bound, the words
// noted among the keys, and the messages a refused text gets. Both trees must refuse the same
// texts with the same words, so these live in one place.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Thrown by JsonBounds::watch, caught by parseWithBounds.
struct JsonTooDeep {};

class JsonBounds {
 public:
  JsonBounds(int maxDepth, std::span<const std::string_view> words, std::uint32_t& written)
      : maxDepth_(static_cast<std::size_t>(maxDepth)), words_(words), written_(written) {}

  // An event that happens with more than maxDepth arrays and objects open is refused: the depth
  // a parse callback would be given.
  void watch(std::size_t open) const {
    if (open > maxDepth_) throw JsonTooDeep{};
  }
  // Sets bit i of `written` when `key` reads words[i]; at most 32 words.
  void noteKey(std::string_view key) const {
    for (std::size_t w = 0; w < words_.size() && w < 32; ++w)
      if (key == words_[w]) written_ |= std::uint32_t{1} << w;
  }

 private:
  std::size_t maxDepth_;
  std::span<const std::string_view> words_;
  std::uint32_t& written_;
};

// The parser's message without the text it last read ("; last read: '...'"), which can be any
// bytes of the file, a line of a file that was never JSON: the place (line and column) says
// where to look without echoing what is there.
inline std::string withoutBytesRead(std::string message) {
  const std::string_view head = "; last read: '";
  auto start = message.find(head);
  if (start == std::string::npos) return message;
  auto end = message.rfind("'; expected ");
  if (end == std::string::npos || end < start + head.size() - 1)
    end = message.size();
  else
    end += 1;
  return message.erase(start, end - start);
}

// Runs the parser (comments allowed) over `text` into `sax`; returns what is wrong, after
// `label`, or nothing.
template <class Sax>
std::optional<std::string> parseWithBounds(std::string_view text, int maxDepth,
                                           const std::string& label, Sax& sax) {
  using Json = nlohmann::json;
  try {
    Json::sax_parse(text, &sax, Json::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/true);
  } catch (const JsonTooDeep&) {
    return label + ": JSON nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const Json::exception& e) {
    // Parse errors, and numbers too large for a double (out_of_range).
    return label + ": malformed JSON: " + withoutBytesRead(e.what());
  }
  return std::nullopt;
}

}  // namespace engine
