/*
 * Builds an nlohmann tree from parser events while bounding its nesting. The parser, run by
 * parseWithBounds, calls the builder, which keeps a stack of pointers to the open containers and
 * puts each value into the innermost one, or at the root when none is open. Too deep a nesting
 * leaves the parser as an exception, which parseWithBounds turns into a message. The caller's tree
 * is replaced only after the whole text has parsed.
 */
#include "engine/json_depth.h"

#include <vector>

#include "engine/json_sax_bounds.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Builds the tree from the parser's events as nlohmann's own parse() does (a repeated key keeps
// its last value), and watches the depth on the way.
class DepthBoundTree {
 public:
  DepthBoundTree(Json& root, const JsonBounds& bounds) : root_(root), bounds_(bounds) {}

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
    bounds_.watch(open_.size());
    bounds_.noteKey(k);
    // Gives the existing slot for a repeated key, so the later value overwrites the earlier one.
    // The key's value is the next event, so one pointer is enough even when objects nest.
    element_ = &open_.back()->get_ref<Json::object_t&>()[k];
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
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
    bounds_.watch(open_.size());
    place(std::forward<V>(v));
    return true;
  }
  bool open(Json::value_t kind) {
    // Checked before the push, so a container does not count itself. With maxDepth 2, [[[]]]
    // passes because the third start sees two open, but [[[1]]] is refused because the 1 sees
    // three.
    bounds_.watch(open_.size());
    open_.push_back(place(kind));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  const JsonBounds& bounds_;
  // These pointers stay valid because only the innermost container grows: an array may move its
  // items on growth, but by then all of them are closed.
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
  const JsonBounds bounds(maxDepth, words, written);
  DepthBoundTree builder(tree, bounds);
  if (auto error = parseWithBounds(text, maxDepth, label, builder)) return error;
  out = std::move(tree);
  return std::nullopt;
}

}  // namespace engine
