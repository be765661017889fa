#include "engine/json_depth.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

struct TooDeep {};

// Builds the tree from the parser's events as nlohmann's own parse() does (a repeated key keeps
// its last value), and watches the depth on the way. An event that happens with more than
// `maxDepth` arrays and objects open is refused: the depth a parse callback would be given.
class DepthBoundTree {
 public:
  DepthBoundTree(Json& root, int maxDepth, std::span<const std::string_view> words,
                 std::uint32_t& written)
      : root_(root),
        maxDepth_(static_cast<std::size_t>(maxDepth)),
        words_(words),
        written_(written) {}

  bool null() { return add(nullptr); }
  bool boolean(bool v) { return add(v); }
  bool number_integer(Json::number_integer_t v) { return add(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return add(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return add(v); }
  bool string(Json::string_t& v) { return add(v); }
  bool binary(Json::binary_t& v) { return add(std::move(v)); }
  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(Json::string_t& k) {
    watch();
    for (std::size_t w = 0; w < words_.size() && w < 32; ++w)
      if (k == words_[w]) written_ |= std::uint32_t{1} << w;
    element_ = &open_.back()->get_ref<Json::object_t&>()[k];
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  void watch() const {
    if (open_.size() > maxDepth_) throw TooDeep{};
  }
  template <class V>
  Json* place(V&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      auto& items = container.get_ref<Json::array_t&>();
      items.emplace_back(std::forward<V>(v));
      return &items.back();
    }
    *element_ = Json(std::forward<V>(v));
    return element_;
  }
  template <class V>
  bool add(V&& v) {
    watch();
    place(std::forward<V>(v));
    return true;
  }
  bool open(Json::value_t kind) {
    watch();
    open_.push_back(place(kind));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  std::size_t maxDepth_;
  std::span<const std::string_view> words_;
  std::uint32_t& written_;
  std::vector<Json*> open_;
  Json* element_ = nullptr;  // the value of the key read last
};

}  // namespace

std::optional<std::string> parseNestedJson(std::string_view text, int maxDepth,
                                           const std::string& label, nlohmann::json& out) {
  std::uint32_t written = 0;
  return parseNestedJson(text, maxDepth, label, out, {}, written);
}

std::optional<std::string> parseNestedJson(std::string_view text, int maxDepth,
                                           const std::string& label, nlohmann::json& out,
                                           std::span<const std::string_view> words,
                                           std::uint32_t& written) {
  written = 0;
  Json tree;
  try {
    DepthBoundTree builder(tree, maxDepth, words, written);
    Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/true);
  } catch (const TooDeep&) {
    return label + ": JSON nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const Json::exception& e) {
    // Parse errors, and numbers too large for a double (out_of_range).
    return label + ": malformed JSON: " + e.what();
  }
  out = std::move(tree);
  return std::nullopt;
}

}  // namespace engine
