#pragma once
// The component registry: every component type the scene data may name, with its fields and
// its public operations, declared once by the names the game's design uses.
//
//   registry.add<GameControl>("GameControl")
//       .field("mark", &GameControl::mark)
//       .op("AnsTrue", &GameControl::AnsTrue);
//
// Types are registered explicitly, in one list (app/register_types.cpp), never by static
// initialisers. A later folder may add operations to a type registered earlier with extend().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/binding.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/json_arena.h"
#include "engine/object.h"

namespace engine {

// Turns names in scene data into objects; implemented by the loader.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // The object a name or a path ("Panel6/OK") denotes, or nullptr with `error` set.
  virtual Object* resolve(const std::string& nameOrPath, std::string& error) = 0;
};

// A text element on a scene object, as a field refers to it.
struct TextRef {
  ObjectRef object;
  TextElement* get() const {
    auto* o = object.get();
    return o && o->text ? &*o->text : nullptr;
  }
  std::string text() const { return get() ? get()->text : std::string(); }
  void set(const std::string& s) const {
    if (auto* t = get()) t->text = s;
  }
};

// An image element on a scene object, as a field refers to it.
struct ImageRef {
  ObjectRef object;
  ImageElement* get() const {
    auto* o = object.get();
    return o && o->image ? &*o->image : nullptr;
  }
  void setColor(Color c) const {
    if (auto* i = get()) i->color = c;
  }
};

// How a field of type T is read from the scene's JSON. Each parse returns an empty string on
// success and otherwise what is wrong, in words a scene author understands.
template <class T, class = void>
struct FieldTraits;

template <class R>
class RecordFields;

template <class T>
concept Record = requires(RecordFields<T>& f) {
  T::describe(f);
};

template <>
struct FieldTraits<std::int32_t> {
  static std::string parse(const ArenaJson& j, RefResolver&, std::int32_t& out);
};
template <>
struct FieldTraits<float> {
  static std::string parse(const ArenaJson& j, RefResolver&, float& out);
};
template <>
struct FieldTraits<bool> {
  static std::string parse(const ArenaJson& j, RefResolver&, bool& out);
};
template <>
struct FieldTraits<std::string> {
  static std::string parse(const ArenaJson& j, RefResolver&, std::string& out);
};
template <>
struct FieldTraits<ObjectRef> {
  static std::string parse(const ArenaJson& j, RefResolver& r, ObjectRef& out);
};
template <>
struct FieldTraits<TextRef> {
  static std::string parse(const ArenaJson& j, RefResolver& r, TextRef& out);
};
template <>
struct FieldTraits<ImageRef> {
  static std::string parse(const ArenaJson& j, RefResolver& r, ImageRef& out);
};
// A colour as scene data writes it: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0 to 1.
std::string parseColor(const ArenaJson& j, Color& out);
// The text form alone: "#rrggbb" or "#rrggbbaa".
std::string parseColorText(std::string_view s, Color& out);

template <>
struct FieldTraits<Color> {
  static std::string parse(const ArenaJson& j, RefResolver&, Color& out);
};

template <class C>
struct FieldTraits<ComponentRef<C>> {
  static std::string parse(const ArenaJson& j, RefResolver& r, ComponentRef<C>& out) {
    ObjectRef object;
    if (auto error = FieldTraits<ObjectRef>::parse(j, r, object); !error.empty()) return error;
    if (!object) {
      out.reset();
      return {};
    }
    C* c = object->template getComponent<C>();
    if (!c) return "object \"" + object->path() + "\" carries no component of the referenced type";
    out = ComponentRef<C>(c, object->liveness());
    return {};
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string parse(const ArenaJson& j, RefResolver& r, std::vector<T>& out) {
    if (!j.is_array()) return "expected an array";
    std::vector<T> items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (auto error = FieldTraits<T>::parse(j[i], r, items[i]); !error.empty())
        return "element " + std::to_string(i) + ": " + error;
    }
    out = std::move(items);
    return {};
  }
};

// A plain data record edited as part of a component (a sound of the sound bank, say).
template <class R>
class RecordFields {
 public:
  using Setter = std::function<std::string(R&, const ArenaJson&, RefResolver&)>;
  template <class M>
  RecordFields& field(const std::string& name, M R::*member) {
    setters_[name] = [member](R& r, const ArenaJson& j, RefResolver& res) {
      return FieldTraits<M>::parse(j, res, r.*member);
    };
    return *this;
  }
  const std::map<std::string, Setter>& setters() const { return setters_; }

 private:
  std::map<std::string, Setter> setters_;
};

template <Record R>
struct FieldTraits<R> {
  static std::string parse(const ArenaJson& j, RefResolver& r, R& out) {
    if (!j.is_object()) return "expected an object";
    RecordFields<R> fields;
    R::describe(fields);
    for (const auto& [key, value] : j.members()) {
      auto it = fields.setters().find(std::string(key));
      if (it == fields.setters().end()) return "unknown field \"" + std::string(key) + "\"";
      if (auto error = it->second(out, value, r); !error.empty())
        return "field \"" + std::string(key) + "\": " + error;
    }
    return {};
  }
};

struct ComponentType {
  using Factory = std::function<std::unique_ptr<Component>()>;
  using FieldSetter = std::function<std::string(Component&, const ArenaJson&, RefResolver&)>;

  std::string name;
  Factory create;
  std::map<std::string, FieldSetter> fields;
  std::map<std::string, Operation> operations;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <class M>
  TypeBuilder& field(const std::string& name, M T::*member) {
    type_.fields[name] = [member](Component& c, const ArenaJson& j, RefResolver& r) {
      return FieldTraits<M>::parse(j, r, static_cast<T&>(c).*member);
    };
    return *this;
  }
  // A field read by a function of its own, for fields that are not one member each.
  TypeBuilder& fieldWith(const std::string& name,
                         std::function<std::string(T&, const ArenaJson&, RefResolver&)> parse) {
    type_.fields[name] = [parse = std::move(parse)](Component& c, const ArenaJson& j,
                                                    RefResolver& r) {
      return parse(static_cast<T&>(c), j, r);
    };
    return *this;
  }
  TypeBuilder& op(const std::string& name, void (T::*fn)()) {
    type_.operations[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  TypeBuilder& op(const std::string& name, std::function<void(T&)> fn) {
    type_.operations[name] = [fn = std::move(fn)](Component& c) { fn(static_cast<T&>(c)); };
    return *this;
  }

 private:
  ComponentType& type_;
};

class Registry {
 public:
  template <class T>
  TypeBuilder<T> add(const std::string& name) {
    auto& type = types_[name];
    type.name = name;
    type.create = [] { return std::make_unique<T>(); };
    return TypeBuilder<T>(type);
  }
  // Registers T under `name` with the fields and operations its `static void
  // describe(TypeBuilder<T>&)` declares: how every component type of the game is registered.
  template <class T>
  void define(const std::string& name) {
    auto type = add<T>(name);
    T::describe(type);
  }
  // Adds fields or operations to a type already registered under `name` as T.
  template <class T>
  TypeBuilder<T> extend(const std::string& name) {
    return TypeBuilder<T>(types_.at(name));
  }
  const ComponentType* find(const std::string& name) const;

 private:
  std::map<std::string, ComponentType> types_;
};

}  // namespace engine
