#include "engine/json_arena.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

// Named, not anonymous: ArenaTree::Builder, which has the tree's linkage, holds a JsonBounds.
namespace json_parse {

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
  // Sets bit i of `written` when `key` reads words[i]; at most 32 words. True when it reads one.
  bool noteKey(std::string_view key) const {
    bool noted = false;
    for (std::size_t w = 0; w < words_.size() && w < 32; ++w)
      if (key == words_[w]) {
        written_ |= std::uint32_t{1} << w;
        noted = true;
      }
    return noted;
  }

 private:
  std::size_t maxDepth_;
  std::span<const std::string_view> words_;
  std::uint32_t& written_;
};

// The parser's message without the text it last read ("; last read: '...'"), which can be any
// bytes of the file, a line of a file that was never JSON: the place (line and column) says
// where to look without echoing what is there.
std::string withoutBytesRead(std::string message) {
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

}  // namespace json_parse

using json_parse::JsonBounds;
using json_parse::parseWithBounds;

ArenaJson ArenaJson::fromBool(bool v) {
  ArenaJson j;
  j.kind_ = Kind::Boolean;
  j.boolean_ = v;
  return j;
}
ArenaJson ArenaJson::fromInt(std::int64_t v) {
  ArenaJson j;
  j.kind_ = Kind::Integer;
  j.integer_ = v;
  return j;
}
ArenaJson ArenaJson::fromUnsigned(std::uint64_t v) {
  ArenaJson j;
  j.kind_ = Kind::Unsigned;
  j.unsigned_ = v;
  return j;
}
ArenaJson ArenaJson::fromDouble(double v) {
  ArenaJson j;
  j.kind_ = Kind::Float;
  j.float_ = v;
  return j;
}

std::size_t ArenaJson::size() const {
  switch (kind_) {
    case Kind::Null:
      return 0;
    case Kind::Array:
      return count_;
    case Kind::Object:
      return count_ - (marked_ ? 1 : 0);
    default:
      return 1;
  }
}

std::span<const ArenaJson::Member> ArenaJson::members() const {
  if (kind_ != Kind::Object) return {};
  return marked_ ? std::span<const Member>{members_ + 1, count_ - 1}
                 : std::span<const Member>{members_, count_};
}

std::span<const ArenaJson> ArenaJson::items() const {
  if (kind_ != Kind::Array) return {};
  return {items_, count_};
}

std::string_view ArenaJson::origin() const {
  return marked_ ? members_[0].value.string() : std::string_view{};
}

std::string ArenaJson::dump() const {
  // Whole numbers are most of what messages show (a repeat's variable), and need no nlohmann value.
  if (kind_ == Kind::Integer) return std::to_string(integer_);
  if (kind_ == Kind::Unsigned) return std::to_string(unsigned_);
  return toJson().dump();
}

namespace {

// Bytewise, as std::string's order; the first bytes settle nearly every pair of keys without a
// call to compare the rest.
bool before(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty() && a[0] != b[0])
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  return a < b;
}

}  // namespace

const ArenaJson* ArenaJson::find(std::string_view key) const {
  auto all = members();
  auto it = std::lower_bound(all.begin(), all.end(), key,
                             [](const Member& m, std::string_view k) { return before(m.key, k); });
  return it != all.end() && it->key == key ? &it->value : nullptr;
}

const ArenaJson& ArenaJson::operator[](std::string_view key) const {
  static const ArenaJson none{};
  const ArenaJson* v = find(key);
  return v ? *v : none;
}

Json ArenaJson::toJson() const {
  switch (kind_) {
    case Kind::Null:
      return nullptr;
    case Kind::Boolean:
      return boolean_;
    case Kind::Integer:
      return integer_;
    case Kind::Unsigned:
      return unsigned_;
    case Kind::Float:
      return float_;
    case Kind::String:
      return std::string(string());
    case Kind::Array: {
      Json out = Json::array();
      auto& items = out.get_ref<Json::array_t&>();
      items.reserve(count_);
      for (std::uint32_t i = 0; i < count_; ++i) items.push_back(items_[i].toJson());
      return out;
    }
    case Kind::Object: {
      Json out = Json::object();
      auto& members = out.get_ref<Json::object_t&>();
      for (const Member& m : this->members())  // in order already, so each goes at the end
        members.emplace_hint(members.end(), std::string(m.key), m.value.toJson());
      return out;
    }
  }
  return nullptr;
}

// The parser's events into the arena. The values of an open array or object wait on one stack
// until it closes, then move into the arena side by side; an object's are sorted by key there.
// The depth is watched from the parser's own events: no pre-scan of the text and no callback on
// every value.
class ArenaTree::Builder {
 public:
  Builder(ArenaTree& tree, const JsonBounds& bounds) : tree_(tree), bounds_(bounds) {}

  bool null() { return add({}); }
  bool boolean(bool v) {
    ArenaJson j;
    j.kind_ = ArenaJson::Kind::Boolean;
    j.boolean_ = v;
    return add(j);
  }
  bool number_integer(Json::number_integer_t v) {
    ArenaJson j;
    j.kind_ = ArenaJson::Kind::Integer;
    j.integer_ = v;
    return add(j);
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    ArenaJson j;
    j.kind_ = ArenaJson::Kind::Unsigned;
    j.unsigned_ = v;
    return add(j);
  }
  bool number_float(Json::number_float_t v, const Json::string_t&) {
    ArenaJson j;
    j.kind_ = ArenaJson::Kind::Float;
    j.float_ = v;
    return add(j);
  }
  bool string(Json::string_t& v) {
    ArenaJson j;
    j.kind_ = ArenaJson::Kind::String;
    j.chars_ = copy(v);
    j.count_ = static_cast<std::uint32_t>(v.size());
    return add(j);
  }
  bool binary(Json::binary_t&) { return add({}); }  // JSON text holds none
  bool start_object(std::size_t) { return open(ArenaJson::Kind::Object); }
  bool start_array(std::size_t) { return open(ArenaJson::Kind::Array); }
  bool key(Json::string_t& k) {
    bounds_.watch(open_.size());
    if (bounds_.noteKey(k)) open_.back().noted = true;
    waiting_.push_back({{copy(k), k.size()}, {}});
    return true;
  }
  bool end_object() {
    Open o = open_.back();
    open_.pop_back();
    auto first = waiting_.begin() + static_cast<std::ptrdiff_t>(o.first);
    sortByKey(first, waiting_.end());
    // Of a repeated key only the last value stands, as in nlohmann's map.
    auto out = first;
    for (auto it = first; it != waiting_.end(); ++it) {
      if (it + 1 != waiting_.end() && (it + 1)->key == it->key) continue;
      *out++ = *it;
    }
    std::size_t n = static_cast<std::size_t>(out - first);
    auto* members = static_cast<ArenaJson::Member*>(
        tree_.allocate(n * sizeof(ArenaJson::Member), alignof(ArenaJson::Member)));
    std::uninitialized_copy(first, out, members);
    waiting_.resize(o.first);
    ArenaJson& self = slot(o);
    self.members_ = members;
    self.count_ = static_cast<std::uint32_t>(n);
    closed(o, self);
    return true;
  }
  bool end_array() {
    Open o = open_.back();
    open_.pop_back();
    std::size_t n = waiting_.size() - o.first;
    auto* items =
        static_cast<ArenaJson*>(tree_.allocate(n * sizeof(ArenaJson), alignof(ArenaJson)));
    for (std::size_t i = 0; i < n; ++i) new (items + i) ArenaJson(waiting_[o.first + i].value);
    waiting_.resize(o.first);
    ArenaJson& self = slot(o);
    self.items_ = items;
    self.count_ = static_cast<std::uint32_t>(n);
    closed(o, self);
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  // An open array or object: where its values start on the stack, and where it stands itself
  // (on the stack, or the root when npos).
  struct Open {
    std::size_t first;
    std::size_t self;
    ArenaJson::Kind kind;
    bool noted = false;  // a noted key stands in it or below
  };
  using Waiting = std::vector<ArenaJson::Member>::iterator;

  // Stable, so that the last of a repeated key stays last. Objects hold a handful of keys, which
  // an insertion sort orders without the buffer std::stable_sort takes; a long one gets that.
  static void sortByKey(Waiting first, Waiting last) {
    auto less = [](const ArenaJson::Member& a, const ArenaJson::Member& b) {
      return before(a.key, b.key);
    };
    if (last - first > 32) return std::stable_sort(first, last, less);
    for (auto it = first; it != last; ++it)
      for (auto at = it; at != first && less(*at, *(at - 1)); --at) std::iter_swap(at, at - 1);
  }

  const char* copy(const std::string& s) {
    auto* at = static_cast<char*>(tree_.allocate(s.size(), 1));
    if (!s.empty()) std::memcpy(at, s.data(), s.size());
    return at;
  }
  // A noted key below an array or object stands below the one that holds it too.
  void closed(const Open& o, ArenaJson& self) {
    self.noted_ = o.noted;
    if (o.noted && !open_.empty()) open_.back().noted = true;
  }
  ArenaJson& slot(const Open& o) {
    return o.self == std::string::npos ? tree_.root_ : waiting_[o.self].value;
  }
  // Puts `v` where the next value goes: the root, after a key, or as an array's next item.
  // Returns where it stands on the stack, or npos for the root.
  std::size_t place(const ArenaJson& v) {
    if (open_.empty()) {
      tree_.root_ = v;
      return std::string::npos;
    }
    if (open_.back().kind == ArenaJson::Kind::Object)
      waiting_.back().value = v;
    else
      waiting_.push_back({{}, v});
    return waiting_.size() - 1;
  }
  bool add(const ArenaJson& v) {
    bounds_.watch(open_.size());
    place(v);
    return true;
  }
  bool open(ArenaJson::Kind kind) {
    bounds_.watch(open_.size());
    ArenaJson j;
    j.kind_ = kind;
    std::size_t self = place(j);
    open_.push_back({waiting_.size(), self, kind, false});
    return true;
  }

  ArenaTree& tree_;
  const JsonBounds& bounds_;
  std::vector<Open> open_;
  std::vector<ArenaJson::Member> waiting_;
};

ArenaTree::ArenaTree() = default;
ArenaTree::~ArenaTree() = default;

void ArenaTree::reset() {
  root_ = ArenaJson{};
  chunk_ = 0;
  used_ = 0;
}

void* ArenaTree::allocate(std::size_t bytes, std::size_t align) {
  constexpr std::size_t kChunk = 64 * 1024;
  while (true) {
    if (chunk_ < chunks_.size()) {
      std::size_t at = (used_ + align - 1) & ~(align - 1);  // align is a power of two
      if (at + bytes <= chunks_[chunk_].size) {
        used_ = at + bytes;
        return chunks_[chunk_].bytes.get() + at;
      }
      ++chunk_;
      used_ = 0;
      if (chunk_ < chunks_.size() && chunks_[chunk_].size >= bytes) continue;
    }
    // No chunk left that fits: a new one here, of its own size for a value larger than a chunk.
    std::size_t size = std::max(bytes, kChunk);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk_),
                   Chunk{std::make_unique<std::byte[]>(size), size});
    used_ = 0;
  }
}

ArenaJson ArenaTree::string(std::string_view text) {
  ArenaJson j;
  j.kind_ = ArenaJson::Kind::String;
  auto* at = static_cast<char*>(allocate(text.size(), 1));
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  j.chars_ = at;
  j.count_ = static_cast<std::uint32_t>(text.size());
  return j;
}

ArenaJson ArenaTree::array(std::span<const ArenaJson> items) {
  ArenaJson j;
  j.kind_ = ArenaJson::Kind::Array;
  auto* at =
      static_cast<ArenaJson*>(allocate(items.size() * sizeof(ArenaJson), alignof(ArenaJson)));
  std::uninitialized_copy(items.begin(), items.end(), at);
  j.items_ = at;
  j.count_ = static_cast<std::uint32_t>(items.size());
  return j;
}

ArenaJson ArenaTree::object(std::span<const ArenaJson::Member> members) {
  ArenaJson j;
  j.kind_ = ArenaJson::Kind::Object;
  auto* at = static_cast<ArenaJson::Member*>(
      allocate(members.size() * sizeof(ArenaJson::Member), alignof(ArenaJson::Member)));
  std::uninitialized_copy(members.begin(), members.end(), at);
  j.members_ = at;
  j.count_ = static_cast<std::uint32_t>(members.size());
  return j;
}

// The new object's members are the old ones with one changed, added or left out, so they are
// written straight into the arena: no list is built first.
ArenaJson ArenaTree::set(const ArenaJson& object, std::string_view key, const ArenaJson& value) {
  std::span<const ArenaJson::Member> all{object.members_, object.count_};  // the origin too
  const std::size_t first = object.marked_ ? 1 : 0;
  auto it = std::lower_bound(
      all.begin() + static_cast<std::ptrdiff_t>(first), all.end(), key,
      [](const ArenaJson::Member& m, std::string_view k) { return before(m.key, k); });
  const bool replace = it != all.end() && it->key == key;
  const std::size_t n = all.size() + (replace ? 0 : 1);
  auto* at = static_cast<ArenaJson::Member*>(
      allocate(n * sizeof(ArenaJson::Member), alignof(ArenaJson::Member)));
  auto* out = std::uninitialized_copy(all.begin(), it, at);
  new (out++) ArenaJson::Member{key, value};
  std::uninitialized_copy(replace ? it + 1 : it, all.end(), out);
  ArenaJson j = object;
  j.members_ = at;
  j.count_ = static_cast<std::uint32_t>(n);
  return j;
}

ArenaJson ArenaTree::erase(const ArenaJson& object, std::string_view key) {
  const ArenaJson* v = object.find(key);
  if (!v) return object;
  std::span<const ArenaJson::Member> all{object.members_, object.count_};  // the origin too
  auto* at = static_cast<ArenaJson::Member*>(
      allocate((all.size() - 1) * sizeof(ArenaJson::Member), alignof(ArenaJson::Member)));
  auto* out = at;
  for (const auto& m : all)
    if (&m.value != v) new (out++) ArenaJson::Member(m);
  ArenaJson j = object;
  j.members_ = at;
  j.count_ = static_cast<std::uint32_t>(all.size() - 1);
  return j;
}

ArenaJson ArenaTree::marked(const ArenaJson& object, std::string_view origin) {
  auto own = object.members();
  auto* at = static_cast<ArenaJson::Member*>(
      allocate((own.size() + 1) * sizeof(ArenaJson::Member), alignof(ArenaJson::Member)));
  new (at) ArenaJson::Member{{}, string(origin)};
  std::uninitialized_copy(own.begin(), own.end(), at + 1);
  ArenaJson j = object;
  j.members_ = at;
  j.count_ = static_cast<std::uint32_t>(own.size() + 1);
  j.marked_ = true;
  return j;
}

ArenaJson ArenaTree::copy(const ArenaJson& v) {
  switch (v.kind_) {
    case ArenaJson::Kind::String:
      return string(v.string());
    case ArenaJson::Kind::Array: {
      auto items = v.items();
      auto* at =
          static_cast<ArenaJson*>(allocate(items.size() * sizeof(ArenaJson), alignof(ArenaJson)));
      for (std::size_t i = 0; i < items.size(); ++i) new (at + i) ArenaJson(copy(items[i]));
      ArenaJson j = v;
      j.items_ = at;
      return j;
    }
    case ArenaJson::Kind::Object: {
      auto members = v.members();
      auto* at = static_cast<ArenaJson::Member*>(
          allocate(members.size() * sizeof(ArenaJson::Member), alignof(ArenaJson::Member)));
      for (std::size_t i = 0; i < members.size(); ++i)
        new (at + i) ArenaJson::Member{string(members[i].key).string(), copy(members[i].value)};
      ArenaJson j;
      j.kind_ = ArenaJson::Kind::Object;
      j.members_ = at;
      j.count_ = static_cast<std::uint32_t>(members.size());
      return j;
    }
    default:
      return v;
  }
}

std::optional<std::string> ArenaTree::parse(std::string_view text, int maxDepth,
                                            const std::string& label,
                                            std::span<const std::string_view> words,
                                            std::uint32_t& written) {
  reset();
  written = 0;
  const JsonBounds bounds(maxDepth, words, written);
  Builder builder(*this, bounds);
  auto error = parseWithBounds(text, maxDepth, label, builder);
  if (error) reset();
  return error;
}

}  // namespace engine
