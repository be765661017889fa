#pragma once
// The scene data's one JSON tree: read-only values whose items, keys and strings live in an
// arena, for the scene files the loader reads once and throws away, the template files a load
// imports and what their templates make. nlohmann's tree makes an allocation or more a value
// and frees each again; the scene files hold tens of thousands of values, and a load spent as
// long on those allocations as on reading the text. The arena is kept between files of one load
// and dropped with it.
//
// ArenaJson answers with the names nlohmann's json uses (is_string, size, contains, get<float>,
// ...); an object's members are in nlohmann's order (by key, bytewise) and a repeated key keeps
// its last value, as nlohmann's parse gives them. A value is a handle: copying one copies no
// items, and a value made from parts of other trees (the template expander's output) shares
// them, so it lives no longer than the trees it was made from. toJson() makes the nlohmann
// value it stands for, for printing and for tests.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ArenaJson {
 public:
  struct Member;

  bool is_null() const { return kind_ == Kind::Null; }
  bool is_boolean() const { return kind_ == Kind::Boolean; }
  bool is_number() const { return is_number_integer() || kind_ == Kind::Float; }
  bool is_number_integer() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
  bool is_number_unsigned() const { return kind_ == Kind::Unsigned; }
  bool is_number_float() const { return kind_ == Kind::Float; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }
  bool is_structured() const { return is_array() || is_object(); }

  static ArenaJson fromBool(bool v);
  static ArenaJson fromInt(std::int64_t v);
  static ArenaJson fromUnsigned(std::uint64_t v);
  static ArenaJson fromDouble(double v);

  // As nlohmann's: the items of an array, the members of an object, 0 for null, else 1.
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // An array's item; `i` < size().
  const ArenaJson& operator[](std::size_t i) const { return items_[i]; }
  // An object's members, in order by key.
  std::span<const Member> members() const;
  // The items of an array.
  std::span<const ArenaJson> items() const;
  // Whether one of the words the parse noted (ArenaTree::parse) is a key in this array or
  // object or anywhere below it; false for a value made after the parse.
  bool notedBelow() const { return noted_; }
  // What made an object, where a template did ("made by \"T\" used at file: /pointer"), else
  // empty. The mark is no member: only this sees it.
  std::string_view origin() const;
  // The value of `key` in an object, or nullptr.
  const ArenaJson* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The value of `key`, or a null value where the object holds none.
  const ArenaJson& operator[](std::string_view key) const;

  // A string's bytes, valid as long as the tree.
  std::string_view string() const { return {chars_, count_}; }
  // The value as T, as nlohmann's get<T>() converts it: a number to any arithmetic type, a
  // string to std::string, a boolean to bool. The value must be of that kind.
  template <class T>
  T get() const;

  nlohmann::json toJson() const;
  // As nlohmann's dump() of toJson(): compact, for messages.
  std::string dump() const;

 private:
  friend class ArenaTree;
  enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  Kind kind_ = Kind::Null;
  bool marked_ = false;      // an object whose first member is its origin
  bool noted_ = false;       // see notedBelow()
  std::uint32_t count_ = 0;  // items, members (the origin included) or bytes
  union {
    bool boolean_;
    std::int64_t integer_ = 0;
    std::uint64_t unsigned_;
    double float_;
    const char* chars_;
    const ArenaJson* items_;
    const Member* members_;
  };
};

struct ArenaJson::Member {
  std::string_view key;
  ArenaJson value;
};

template <class T>
T ArenaJson::get() const {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::string(string());
  } else if constexpr (std::is_same_v<T, bool>) {
    return boolean_;
  } else {
    switch (kind_) {
      case Kind::Integer:
        return static_cast<T>(integer_);
      case Kind::Unsigned:
        return static_cast<T>(unsigned_);
      case Kind::Float:
        return static_cast<T>(float_);
      default:
        return T{};
    }
  }
}

// Holds one parsed text at a time, and the values made in it since; the next parse reuses the
// arena's storage. The values made here may share parts of other trees (keys and values passed
// in are not copied, strings given as text are), so they live as long as this tree's contents
// and those trees, whichever ends first.
class ArenaTree {
 public:
  ArenaTree();
  ~ArenaTree();
  ArenaTree(const ArenaTree&) = delete;
  ArenaTree& operator=(const ArenaTree&) = delete;

  // Parses `text` (comments allowed), refusing arrays and objects nested deeper than `maxDepth`
  // while parsing, so that nothing recursive that walks the tree later can be driven too deep.
  // Returns what is wrong, after `label`, or nothing. Sets bit i of `written` when some key in
  // `text` reads words[i] (escapes decoded); at most 32 words. The tree parsed before is gone
  // from here on, whatever the outcome.
  std::optional<std::string> parse(std::string_view text, int maxDepth, const std::string& label,
                                   std::span<const std::string_view> words, std::uint32_t& written);
  // Valid until the next parse; null after a failed one.
  const ArenaJson& root() const { return root_; }

  // A string holding a copy of `text`.
  ArenaJson string(std::string_view text);
  // An array of these items.
  ArenaJson array(std::span<const ArenaJson> items);
  // An object of these members, which must be in order by key with no key twice.
  ArenaJson object(std::span<const ArenaJson::Member> members);
  // `object` with `key` set to `value`, added in its order if it was not there; its origin kept.
  ArenaJson set(const ArenaJson& object, std::string_view key, const ArenaJson& value);
  // `object` without `key`; its origin kept.
  ArenaJson erase(const ArenaJson& object, std::string_view key);
  // `object` marked as made by `origin` (which is copied), in place of any mark it had.
  ArenaJson marked(const ArenaJson& object, std::string_view origin);
  // A deep copy of `v` in this tree, keys and strings included, so that it outlives the tree it
  // came from; without origins.
  ArenaJson copy(const ArenaJson& v);

 private:
  class Builder;
  void* allocate(std::size_t bytes, std::size_t align);
  void reset();

  ArenaJson root_;
  struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size;
  };
  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;  // the chunk being filled
  std::size_t used_ = 0;   // of it
};

}  // namespace engine
