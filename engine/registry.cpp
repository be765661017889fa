#include "engine/registry.h"

#include <cmath>
#include <limits>

namespace engine {

const ComponentType* Registry::find(const std::string& name) const {
  auto it = types_.find(name);
  // Map entries do not move when others are added, so the pointer stays good as the registry
  // grows.
  return it == types_.end() ? nullptr : &it->second;
}

std::string FieldTraits<std::int32_t>::parse(const ArenaJson& j, RefResolver&, std::int32_t& out) {
  if (!j.is_number_integer()) return "expected a whole number";
  auto v = j.get<long long>();
  if (j.is_number_unsigned() && j.get<unsigned long long>() > 0x7fffffffULL)
    return "out of range for a 32-bit integer";
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return "out of range for a 32-bit integer";
  out = static_cast<std::int32_t>(v);
  return {};
}

std::string FieldTraits<float>::parse(const ArenaJson& j, RefResolver&, float& out) {
  if (!j.is_number()) return "expected a number";
  float f = j.get<float>();
  if (!std::isfinite(f)) return "expected a finite number";
  out = f;
  return {};
}

std::string FieldTraits<bool>::parse(const ArenaJson& j, RefResolver&, bool& out) {
  if (!j.is_boolean()) return "expected true or false";
  out = j.get<bool>();
  return {};
}

std::string FieldTraits<std::string>::parse(const ArenaJson& j, RefResolver&, std::string& out) {
  if (!j.is_string()) return "expected a string";
  out = j.get<std::string>();
  return {};
}

std::string FieldTraits<ObjectRef>::parse(const ArenaJson& j, RefResolver& r, ObjectRef& out) {
  if (j.is_null()) {
    out = {};
    return {};
  }
  if (!j.is_string()) return "expected the name or path of an object";
  std::string error;
  Object* o = r.resolve(j.get<std::string>(), error);
  if (!o) return error;
  out = ObjectRef(o);
  return {};
}

std::string FieldTraits<TextRef>::parse(const ArenaJson& j, RefResolver& r, TextRef& out) {
  ObjectRef o;
  if (auto error = FieldTraits<ObjectRef>::parse(j, r, o); !error.empty()) return error;
  if (o && !o->text) return "object \"" + o->path() + "\" has no text element";
  out.object = o;
  return {};
}

std::string FieldTraits<ImageRef>::parse(const ArenaJson& j, RefResolver& r, ImageRef& out) {
  ObjectRef o;
  if (auto error = FieldTraits<ObjectRef>::parse(j, r, o); !error.empty()) return error;
  if (o && !o->image) return "object \"" + o->path() + "\" has no image element";
  out.object = o;
  return {};
}

std::string FieldTraits<Color>::parse(const ArenaJson& j, RefResolver&, Color& out) {
  return parseColor(j, out);
}

std::string parseColorText(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
      s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
    return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
  // Every digit is known to be hex here; scenes write thousands of colours.
  auto digit = [](char c) {
    // Relies on digits sorting before letters: 'F' becomes 'f', then 5 + 10 = 15.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;  // | 0x20 lowers a letter
  };
  auto byte = [&](std::size_t i) { return (digit(s[i]) * 16 + digit(s[i + 1])) / 255.0f; };
  // Offsets skip the '#': "#ff8000" gives 1, 128/255 (about 0.5) and 0, with alpha 1 as no fourth
  // pair follows.
  out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  return {};
}

std::string parseColor(const ArenaJson& j, Color& out) {
  if (j.is_string()) return parseColorText(j.string(), out);
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return "expected a colour [r, g, b, a]";
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return "element " + std::to_string(i) + ": expected a number";
    c[i] = j[i].get<float>();
    if (!(c[i] >= 0 && c[i] <= 1)) return "element " + std::to_string(i) + ": expected 0 to 1";
  }
  out = {c[0], c[1], c[2], c[3]};
  return {};
}

}  // namespace engine
