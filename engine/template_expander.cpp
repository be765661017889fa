#include "engine/template_expander.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/template_library.h"
#include "engine/template_syntax.h"

namespace engine {

namespace templates {
namespace {

// Bounds that only a mistake or a hostile file reaches: a repeat of a million, templates used
// inside each other so deep or so often that a few lines make millions of objects, a string
// doubled at every level. The game's own scenes stay far below each (the home scene, the largest,
// makes about 6,600 values and 45 KB of text), and a file past one fails in a line instead of
// eating the machine's memory.
constexpr long long kMaxRepeat = 10000;
constexpr std::size_t kMaxDepth = 16;
constexpr std::size_t kMaxValuesMade = 100000;
constexpr std::size_t kMaxBytesMade = 4 * 1024 * 1024;

// Marks the objects an instance made with where they came from, until stripOrigins takes the
// marks off and keeps them by the objects' pointers in the expanded tree. No written key can
// hold a control character, so the mark cannot meet a real field.
const char* const kOrigin = "\x01origin";

// `pointer` is one buffer grown and cut back on the way down: the expanded game scene has tens
// of thousands of values, and only the few objects an instance made keep their pointer.
void stripOrigins(Json& j, std::string& pointer,
                  std::vector<std::pair<std::string, std::string>>& out) {
  const std::size_t length = pointer.size();
  if (j.is_object()) {
    if (auto it = j.find(kOrigin); it != j.end()) {
      out.emplace_back(pointer, it->get<std::string>());
      j.erase(it);
    }
    for (auto& [key, v] : j.items()) {
      if (!v.is_structured()) continue;
      appendToken(pointer, key);
      stripOrigins(v, pointer, out);
      pointer.resize(length);
    }
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_structured()) continue;
      pointer += '/';
      pointer += std::to_string(i);
      stripOrigins(j[i], pointer, out);
      pointer.resize(length);
    }
  }
}

// The names a repeat binds, with their values for one iteration.
struct Scope {
  const Scope* parent = nullptr;
  std::map<std::string, Json> vars;

  const Json* find(const std::string& name) const {
    for (const Scope* s = this; s; s = s->parent)
      if (auto it = s->vars.find(name); it != s->vars.end()) return &it->second;
    return nullptr;
  }
};

Json number(double d) {
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
    return static_cast<long long>(d);
  return d;
}

// `at` makes the place of the value, called only for a fault: most numbers a repeat reads are
// sound, and a place costs a string.
template <class PlaceOf>
long long integer(const Json& j, PlaceOf&& at) {
  if (!j.is_number_integer()) fail(at(), "expected a whole number");
  if (j.is_number_unsigned() &&
      j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
    fail(at(), "expected a whole number of at most " +
                   std::to_string(std::numeric_limits<long long>::max()));
  return j.get<long long>();
}

template <class PlaceOf>
double real(const Json& j, PlaceOf&& at) {
  if (!j.is_number()) fail(at(), "expected a number");
  return j.get<double>();
}

// RFC 7386 merge patch: objects merge key by key, null removes, anything else replaces.
void mergePatch(Json& target, const Json& patch) {
  if (!patch.is_object() || !target.is_object()) {
    target = patch;
    return;
  }
  for (auto& [key, value] : patch.items()) {
    if (value.is_null())
      target.erase(key);
    else
      mergePatch(target[key], value);
  }
}

// A patch of a scene object; its "children" are added to those the object has.
void patchObject(Json& object, const Json& patch, const Place& at) {
  if (!patch.is_object()) fail(at, "expected an object of fields to change, or null to remove it");
  for (auto& [key, value] : patch.items()) {
    if (key == "children") {
      if (!value.is_array()) fail(at.at(key), "expected a list of objects to add");
      for (const Json& child : value) object["children"].push_back(child);
    } else if (value.is_null()) {
      object.erase(key);
    } else {
      mergePatch(object[key], value);
    }
  }
}

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    auto slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// The index of the object named `name` in a list of objects, or npos.
std::size_t indexNamed(const Json& list, const std::string& name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].is_object() && list[i].value("name", "") == name) return i;
  return std::string::npos;
}

class Expander {
 public:
  explicit Expander(const TemplateLibrary& lib) : lib_(lib) {}

  // Outside templates and repeats: expands the owned `node`, written at `in` and standing at
  // `out` in the expanded tree, where it stands. What uses no template stays where it is,
  // neither copied nor given a place; only what an instance makes is built anew, and its
  // origin marks are taken off here, where its place in the expanded tree is known.
  void expandOwned(Json& node, std::string& in, std::string& out) {
    if (node.is_array()) return expandOwnedList(node, in, out);
    if (!node.is_object()) return;
    if (isParamRef(node) || node.contains("repeat") || node.contains("use")) {
      Json made = value(node, Place{file_, in}, nullptr);
      node = std::move(made);
      stripOrigins(node, out, *origins_);
      return;
    }
    for (auto& [key, v] : node.items()) {
      if (key == "notes" || !v.is_structured()) continue;
      Nest nest(in, out, key);
      expandOwned(v, in, out);
    }
  }

  // Where expandOwned puts the marks it takes off: pointer in the expanded tree, instance.
  void collectOriginsInto(std::shared_ptr<const std::string> file,
                          std::vector<std::pair<std::string, std::string>>& origins) {
    file_ = std::move(file);
    origins_ = &origins;
  }

  // The value `node` written at `at` stands for; `scope` is null outside templates and repeats.
  Json value(const Json& node, const Place& at, const Scope* scope) {
    if (node.is_string()) {
      if (!scope) return node;
      const auto& s = node.get_ref<const std::string&>();
      Json made = hasBrace(s) ? splice(s, at, scope) : node;
      spend(1, made.get_ref<const std::string&>().size(), at);
      return made;
    }
    if (bodies_ > 0 && node.is_structured()) {
      if (const Cost* cost = fixedCost(node); cost && fits(*cost)) {
        made_->values += cost->values;
        made_->bytes += cost->bytes;
        return node;
      }
    }
    if (node.is_array()) {
      Json out = Json::array();
      for (std::size_t i = 0; i < node.size(); ++i) {
        if (standsForItself(node[i], scope)) {
          spend(1, 0, at);
          out.push_back(node[i]);
        } else if (isInstanceOrRepeat(node[i])) {
          appendTo(out, node[i], at.at(i), scope);
        } else {
          out.push_back(valueAt(
              node[i], [&] { return at.at(i); }, scope));
        }
      }
      return out;
    }
    if (!node.is_object()) return node;
    if (isParamRef(node)) {
      const Json& v = lookup(paramName(node, at), at, scope);
      spendOn(v, at);
      return v;
    }
    if (scope && node.size() == 1 && node.contains("sum")) return sum(node["sum"], at, scope);
    if (node.contains("repeat"))
      fail(at, "a repeat makes a list of things, so it belongs in a list");
    if (node.contains("use")) {
      auto made = instance(node, at, scope, nullptr, "");
      if (made.size() != 1)
        fail(at, "template \"" + node["use"].get<std::string>() + "\" makes " +
                     std::to_string(made.size()) + " objects, so it belongs in a list");
      return std::move(made[0]);
    }
    // The keys come in order, so each goes in at the end without a search.
    Json out = Json::object();
    auto& fields = out.get_ref<Json::object_t&>();
    for (auto& [key, v] : node.items()) {
      spend(0, key.size(), at);
      if (key == "notes" || standsForItself(v, scope)) {
        spendOn(v, at);
        fields.emplace_hint(fields.end(), key, v);
      } else {
        fields.emplace_hint(fields.end(), key,
                            valueAt(
                                v, [&, &key = key] { return at.at(key); }, scope));
      }
    }
    return out;
  }

  // Shares `made` among the files of one load, so that the bound holds for the whole scene.
  void countMadeIn(TemplateOutput& made) { made_ = &made; }

 private:
  static bool hasBrace(const std::string& s) { return s.find_first_of("{}") != std::string::npos; }

  // What value(v, at, scope) returns when it is known without a place: it can find no fault in
  // `v` and what it makes stays within the bounds (counted here, as value() would). Null for
  // the rest, with nothing counted, so that value() walks it and names the place of a fault.
  std::optional<Json> direct(const Json& v, const Scope* scope) {
    auto spent = [&](const Cost& c) {
      if (!fits(c)) return false;
      made_->values += c.values;
      made_->bytes += c.bytes;
      return true;
    };
    if (v.is_string()) {
      if (!scope) return v;
      const auto& s = v.get_ref<const std::string&>();
      if (hasBrace(s) || !spent({1, s.size()})) return std::nullopt;
      return v;
    }
    if (!v.is_structured()) return v;
    if (isParamRef(v)) {
      const Json& name = v["param"];
      if (!scope || !name.is_string() || name.get_ref<const std::string&>().empty())
        return std::nullopt;
      const Json* bound = scope->find(name.get_ref<const std::string&>());
      if (!bound || !spent(spentOn(*bound))) return std::nullopt;
      return *bound;
    }
    if (bodies_ == 0) return std::nullopt;
    const Cost* cost = fixedCost(v);
    if (!cost || !spent(*cost)) return std::nullopt;
    return v;
  }

  // value(v, place(), scope), making the place only when it is needed.
  template <class PlaceOf>
  Json valueAt(const Json& v, PlaceOf&& place, const Scope* scope) {
    if (auto d = direct(v, scope)) return std::move(*d);
    return value(v, place(), scope);
  }

  // What value() spends on a part of a template body that it would return as written.
  struct Cost {
    std::size_t values = 0, bytes = 0;
  };

  bool fits(const Cost& c) const {
    return made_->values + c.values <= kMaxValuesMade && made_->bytes + c.bytes <= kMaxBytesMade;
  }

  // A template body is instanced again and again (120 level buttons), and most of it holds no
  // parameter, instance or spliced string: such a part is copied whole, for what value() would
  // have counted walking it. Null for a part value() would change or might find a fault in.
  // Bodies are the library's, which outlives the expander and is not changed while it runs, so
  // the answer is kept by the part's address.
  const Cost* fixedCost(const Json& node) {
    if (auto it = fixed_.find(&node); it != fixed_.end())
      return it->second ? &*it->second : nullptr;
    std::optional<Cost> cost = Cost{};
    auto add = [&](const Cost* c) {
      if (!c) return false;
      cost->values += c->values;
      cost->bytes += c->bytes;
      return true;
    };
    auto element = [&](const Json& e) {
      if (e.is_string()) {
        if (hasBrace(e.get_ref<const std::string&>())) return false;
        cost->values += 1;
        cost->bytes += e.get_ref<const std::string&>().size();
        return true;
      }
      if (!e.is_structured()) {
        cost->values += 1;
        return true;
      }
      return add(fixedCost(e));
    };
    if (node.is_array()) {
      for (const Json& e : node)
        if (isInstanceOrRepeat(e) || !element(e)) {
          cost.reset();
          break;
        }
    } else if (isParamRef(node) || (node.size() == 1 && node.contains("sum")) ||
               node.contains("repeat") || node.contains("use")) {
      cost.reset();
    } else {
      for (auto& [key, v] : node.items()) {
        cost->bytes += key.size();
        if (key == "notes") {
          Cost c = spentOn(v);
          add(&c);
        } else if (!element(v)) {
          cost.reset();
          break;
        }
      }
    }
    auto& kept = fixed_[&node] = cost;
    return kept ? &*kept : nullptr;
  }

  // What spendOn counts for `v`.
  static Cost spentOn(const Json& v) {
    if (v.is_string()) return {1, v.get_ref<const std::string&>().size()};
    Cost c{1, 0};
    if (v.is_object())
      for (auto& [key, e] : v.items()) {
        Cost inner = spentOn(e);
        c.values += inner.values;
        c.bytes += key.size() + inner.bytes;
      }
    else if (v.is_array())
      for (const Json& e : v) {
        Cost inner = spentOn(e);
        c.values += inner.values;
        c.bytes += inner.bytes;
      }
    return c;
  }

  // Counts what is about to be made, and stops the expansion once it passes a bound.
  void spend(std::size_t values, std::size_t bytes, const Place& at) {
    made_->values += values;
    made_->bytes += bytes;
    if (made_->values > kMaxValuesMade)
      fail(at, "the templates make more than " + std::to_string(kMaxValuesMade) +
                   " values (objects, fields and list items), the most a scene may have");
    if (made_->bytes > kMaxBytesMade)
      fail(at, "the templates make more than " + std::to_string(kMaxBytesMade) +
                   " bytes of text, the most a scene may have");
  }

  // A value copied as it stands counts for all it holds.
  void spendOn(const Json& v, const Place& at) {
    if (v.is_string()) return spend(1, v.get_ref<const std::string&>().size(), at);
    spend(1, 0, at);
    if (v.is_object())
      for (auto& [key, e] : v.items()) {
        spend(0, key.size(), at);
        spendOn(e, at);
      }
    else if (v.is_array())
      for (const Json& e : v) spendOn(e, at);
  }

  // One step down from a pair of pointers, cut back when the step's scope ends.
  class Nest {
   public:
    Nest(std::string& in, std::string& out, const std::string& key)
        : in_(in), out_(out), inLength_(in.size()), outLength_(out.size()) {
      appendToken(in, key);
      appendToken(out, key);
    }
    Nest(std::string& in, std::string& out, std::size_t inIndex, std::size_t outIndex)
        : in_(in), out_(out), inLength_(in.size()), outLength_(out.size()) {
      (in += '/') += std::to_string(inIndex);
      (out += '/') += std::to_string(outIndex);
    }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    ~Nest() {
      in_.resize(inLength_);
      out_.resize(outLength_);
    }

   private:
    std::string& in_;
    std::string& out_;
    std::size_t inLength_, outLength_;
  };

  static bool isInstanceOrRepeat(const Json& e) {
    return e.is_object() && !isParamRef(e) && (e.contains("repeat") || e.contains("use"));
  }

  // A list's elements stay where they are until an instance or a repeat makes more or fewer
  // than one thing; from there on the list is rebuilt, the written elements moved into it.
  void expandOwnedList(Json& list, std::string& in, std::string& out) {
    Json rebuilt;
    bool spliced = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
      Json& e = list[i];
      if (isInstanceOrRepeat(e)) {
        if (!spliced) {
          spliced = true;
          rebuilt = Json::array();
          for (std::size_t k = 0; k < i; ++k) rebuilt.push_back(std::move(list[k]));
        }
        Place at{file_, in};
        at = at.at(i);
        auto made =
            e.contains("repeat") ? repeat(e, at, nullptr) : instance(e, at, nullptr, nullptr, "");
        for (auto& m : made) {
          const std::size_t length = out.size();
          (out += '/') += std::to_string(rebuilt.size());
          stripOrigins(m, out, *origins_);
          out.resize(length);
          rebuilt.push_back(std::move(m));
        }
        continue;
      }
      if (e.is_structured()) {
        Nest nest(in, out, i, spliced ? rebuilt.size() : i);
        expandOwned(e, in, out);
      }
      if (spliced) rebuilt.push_back(std::move(e));
    }
    if (spliced) list = std::move(rebuilt);
  }

  // A number, a boolean, null, or a string outside templates and repeats: value() returns it as
  // it is and can find no fault in it, so it needs no place (most of a scene's values).
  static bool standsForItself(const Json& v, const Scope* scope) {
    return !v.is_structured() && !(scope && v.is_string());
  }

  void appendTo(Json& out, const Json& element, const Place& at, const Scope* scope) {
    if (element.is_object() && !isParamRef(element) &&
        (element.contains("repeat") || element.contains("use"))) {
      auto made = element.contains("repeat") ? repeat(element, at, scope)
                                             : instance(element, at, scope, nullptr, "");
      for (auto& m : made) out.push_back(std::move(m));
    } else {
      out.push_back(value(element, at, scope));
    }
  }

  // {"sum": [{"param": "x"}, -90]}: places relative to a parameter, inside templates only.
  Json sum(const Json& terms, const Place& at, const Scope* scope) {
    Place sp = at.at("sum");
    if (!terms.is_array()) fail(sp, "expected a list of numbers");
    double total = 0;
    for (std::size_t i = 0; i < terms.size(); ++i)
      total += real(value(terms[i], sp.at(i), scope), [&] { return sp.at(i); });
    return number(total);
  }

  const Json& lookup(const std::string& name, const Place& at, const Scope* scope) {
    const Json* v = scope ? scope->find(name) : nullptr;
    if (!v) fail(at, "no parameter \"" + name + "\" here");
    return *v;
  }

  Json splice(const std::string& s, const Place& at, const Scope* scope) {
    std::string out;
    for (const Piece& p : splitSplices(s, at))
      out += p.isName ? spliceText(lookup(p.text, at, scope), p.text, at, p.width) : p.text;
    return out;
  }

  std::vector<Json> instance(const Json& node, const Place& at, const Scope* scope,
                             const std::map<std::string, Json>* loop, const std::string& where) {
    auto siteFail = [&](const Place& p, const std::string& what) {
      throw Fault{p.str() + ": " + what + where};
    };
    for (const char* key : {"grid", "each"})
      if (node.contains(key) && !loop)
        siteFail(at.at(key), std::string("\"") + key + "\" belongs to a repeat");
    if (node.contains("each"))
      siteFail(at.at("each"), "a repeat takes \"use\" or \"each\", not both");
    Json nameJson = valueAt(
        node["use"], [&] { return at.at("use"); }, scope);
    if (!nameJson.is_string()) siteFail(at.at("use"), "expected a template name");
    std::string name = nameJson.get<std::string>();
    const TemplateDef* def = lib_.find(name);
    if (!def) siteFail(at.at("use"), "unknown template \"" + name + "\"");
    std::string path;
    for (auto& c : chain_) path += c + " → ";
    if (std::find(chain_.begin(), chain_.end(), name) != chain_.end())
      siteFail(at.at("use"), "template \"" + name + "\" uses itself (" + path + name + ")");
    if (chain_.size() >= kMaxDepth)
      siteFail(at.at("use"), "template \"" + name + "\" is used " +
                                 std::to_string(chain_.size() + 1) + " deep, past the " +
                                 std::to_string(kMaxDepth) + " templates may nest (" + path + name +
                                 ")");

    Json args = Json::object();
    if (node.contains("with")) {
      const Json& with = node["with"];
      if (!with.is_object()) siteFail(at.at("with"), "expected an object of arguments");
      for (auto& [key, v] : with.items()) {
        if (!def->declares(key))
          siteFail(at.at("with").at(key),
                   "template \"" + name + "\" has no parameter \"" + key + "\"");
        args[key] = valueAt(
            v, [&, &key = key] { return at.at("with").at(key); }, scope);
      }
    }
    if (loop)
      for (auto& [key, v] : *loop)
        if (def->declares(key) && !args.contains(key)) args[key] = v;
    for (const auto& p : def->params)
      if (!args.contains(p))
        siteFail(node.contains("with") ? at.at("with") : at,
                 "template \"" + name + "\" needs parameter \"" + p + "\"");
    for (auto& [key, v] : def->defaults.items())
      if (!args.contains(key)) args[key] = v;

    Scope body;
    for (auto& [key, v] : args.items()) body.vars[key] = std::move(v);
    Json made;
    chain_.push_back(name);
    ++bodies_;
    try {
      if (def->many) {
        made = value(def->body, def->bodyPlace(), &body);
      } else {
        // Not Json::array({...}): a list made from braces copies what it holds.
        made = Json::array();
        made.push_back(value(def->body, def->bodyPlace(), &body));
      }
    } catch (Fault& f) {
      chain_.pop_back();
      --bodies_;
      f.message += "; in \"" + name + "\" used at " + at.str() + where;
      throw;
    }
    chain_.pop_back();
    --bodies_;
    std::string origin = "\"" + name + "\" used at " + at.str() + where;
    for (Json& m : made) {
      if (!m.is_object()) fail(def->bodyPlace(), "template \"" + name + "\" makes a non-object");
      m[kOrigin] = m.contains(kOrigin) ? m[kOrigin].get<std::string>() + "; in " + origin
                                       : "made by " + origin;
    }

    for (auto& [key, v] : node.items()) {
      if (isReservedKey(key)) continue;
      if (made.size() != 1)
        siteFail(at.at(key), "template \"" + name + "\" makes " + std::to_string(made.size()) +
                                 " objects; change one of them with \"edit\"");
      patchObject(made[0],
                  Json{{key, valueAt(
                                 v, [&, &key = key] { return at.at(key); }, scope)}},
                  at);
    }
    if (node.contains("children")) {
      if (made.size() != 1)
        siteFail(at.at("children"), "template \"" + name + "\" makes " +
                                        std::to_string(made.size()) +
                                        " objects; add children to one of them with \"edit\"");
      Json kids = valueAt(
          node["children"], [&] { return at.at("children"); }, scope);
      if (!kids.is_array()) siteFail(at.at("children"), "expected a list of objects");
      for (Json& child : kids) made[0]["children"].push_back(std::move(child));
    }
    if (node.contains("edit")) {
      const Json& edits = node["edit"];
      if (!edits.is_object()) siteFail(at.at("edit"), "expected an object of paths to changes");
      for (auto& [path, patch] : edits.items()) {
        Place here = at.at("edit").at(path);
        Json written = scope ? splice(path, here, scope) : Json(path);
        edit(made, written.get<std::string>(), value(patch, here, scope), here, name, where);
      }
    }
    return std::move(made.get_ref<Json::array_t&>());
  }

  // Changes (or, for null, removes) the object at `path` among those an instance made.
  void edit(Json& made, const std::string& path, const Json& patch, const Place& at,
            const std::string& name, const std::string& where) {
    Json* list = &made;
    std::size_t index = std::string::npos;
    for (const auto& part : splitPath(path)) {
      if (index != std::string::npos) {
        Json& parent = (*list)[index];
        if (!parent.contains("children")) parent["children"] = Json::array();
        list = &parent["children"];
      }
      index = indexNamed(*list, part);
      if (index == std::string::npos)
        throw Fault{at.str() + ": template \"" + name + "\" makes no object \"" + path +
                    "\" (a path starts with the name of an object it makes)" + where};
    }
    if (patch.is_null())
      list->erase(index);
    else
      patchObject((*list)[index], patch, at);
  }

  std::vector<Json> repeat(const Json& node, const Place& at, const Scope* scope) {
    bool each = node.contains("each");
    if (each == node.contains("use"))
      fail(at, "a repeat needs \"use\" (a template) or \"each\" (a value), one of them");
    if (each)
      for (auto& [key, v] : node.items())
        if (key != "repeat" && key != "grid" && key != "each" && key != "notes")
          fail(at.at(key), "a repeat with \"each\" takes no \"" + key + "\"");
    auto iterations = iterationsOf(node, at, scope);
    checkVariablesUsed(node, at);
    std::vector<Json> out;
    for (std::size_t i = 0; i < iterations.size(); ++i) {
      Scope s{scope, iterations[i]};
      std::string where;
      for (auto& [key, v] : iterations[i])
        if (!node.contains("grid") || (key != "x" && key != "y"))
          where += (where.empty() ? ", where " : ", ") + key + " = " + v.dump();
      if (node.contains("grid")) place(node["grid"], at, scope, i, s.vars);
      if (each) {
        try {
          out.push_back(value(node["each"], at.at("each"), &s));
        } catch (Fault& f) {
          f.message += "; in the repeat at " + at.str() + where;
          throw;
        }
      } else {
        for (auto& m : instance(node, at, &s, &s.vars, where)) out.push_back(std::move(m));
      }
    }
    return out;
  }

  std::vector<std::map<std::string, Json>> iterationsOf(const Json& node, const Place& at,
                                                        const Scope* scope) {
    Place rp = at.at("repeat");
    const Json& raw = node["repeat"];
    std::vector<std::map<std::string, Json>> out;
    if (raw.is_array()) {
      Json sets = value(raw, rp, scope);
      for (std::size_t i = 0; i < sets.size(); ++i) {
        if (!sets[i].is_object()) fail(rp.at(i), "expected an object of arguments");
        std::map<std::string, Json> vars;
        for (auto& [key, v] : sets[i].items()) vars[key] = v;
        out.push_back(std::move(vars));
      }
      return out;
    }
    if (!raw.is_object() || raw.size() != 1 || isParamRef(raw))
      fail(rp,
           "expected one variable, such as {\"n\": {\"from\": 1, \"to\": 30}} or "
           "{\"n\": [2, 5, 7]}, or a list of argument sets");
    std::string var = raw.begin().key();
    Place vp = rp.at(var);
    Json over = value(raw.begin().value(), vp, scope);
    if (over.is_array()) {
      for (auto& v : over) out.push_back({{var, v}});
      return out;
    }
    if (!over.is_object() || !over.contains("from") || !over.contains("to"))
      fail(vp, "expected a list or a range {\"from\": 1, \"to\": 30}");
    for (auto& [key, v] : over.items())
      if (key != "from" && key != "to" && key != "step")
        fail(vp.at(key), "unknown field \"" + key + "\" of a range");
    long long from = integer(over["from"], [&] { return vp.at("from"); });
    long long to = integer(over["to"], [&] { return vp.at("to"); });
    long long step =
        over.contains("step") ? integer(over["step"], [&] { return vp.at("step"); }) : 1;
    if (step == 0) fail(vp.at("step"), "a step cannot be 0");
    // In 128 bits, so that no range of 64-bit ends can overflow on the way to its count.
    const __int128 span = static_cast<__int128>(to) - from;
    const __int128 count = (step > 0) == (span >= 0) ? span / step + 1 : 0;
    if (count > kMaxRepeat)
      fail(vp, "a repeat makes at most " + std::to_string(kMaxRepeat) + " things");
    for (__int128 i = 0; i < count; ++i)
      out.push_back({{var, static_cast<long long>(from + i * step)}});
    return out;
  }

  // The grid layout rule: instance i takes cell skip + i, counted along rows of `columns`.
  void place(const Json& written, const Place& site, const Scope* scope, std::size_t i,
             std::map<std::string, Json>& vars) {
    auto at = [&] { return site.at("grid"); };
    Json g = valueAt(written, at, scope);
    if (!g.is_object())
      fail(at(), "expected {\"columns\": 5, \"origin\": [x, y], \"step\": [dx, dy]}");
    for (auto& [key, v] : g.items())
      if (key != "columns" && key != "origin" && key != "step" && key != "skip")
        fail(at().at(key), "unknown field \"" + key + "\" of a grid");
    for (const char* key : {"columns", "origin", "step"})
      if (!g.contains(key)) fail(at(), std::string("missing \"") + key + "\"");
    long long columns = integer(g["columns"], [&] { return at().at("columns"); });
    if (columns < 1) fail(at().at("columns"), "a grid needs at least one column");
    long long skip = g.contains("skip") ? integer(g["skip"], [&] { return at().at("skip"); }) : 0;
    if (skip < 0) fail(at().at("skip"), "cannot skip fewer than 0 cells");
    for (const char* key : {"origin", "step"})
      if (!g[key].is_array() || g[key].size() != 2) fail(at().at(key), "expected [x, y]");
    long long cell = skip + static_cast<long long>(i);
    double col = static_cast<double>(cell % columns), row = static_cast<double>(cell / columns);
    auto coordinate = [&](const char* key, std::size_t axis) {
      return real(g[key][axis], [&] { return at().at(key).at(axis); });
    };
    vars["x"] = number(coordinate("origin", 0) + col * coordinate("step", 0));
    vars["y"] = number(coordinate("origin", 1) + row * coordinate("step", 1));
  }

  // A variable the repeat sets but nothing reads is a mistake in the data, like an unused
  // parameter; a template parameter of the same name reads it.
  void checkVariablesUsed(const Json& node, const Place& at) {
    Json body = node;
    body.erase("repeat");
    body.erase("grid");
    Refs refs;
    collectRefs(body, at, refs);
    const TemplateDef* def = nullptr;
    if (node.contains("use") && node["use"].is_string()) def = lib_.find(node["use"]);
    for (const auto& var : repeatVariables(node)) {
      if (refs.params.count(var) || (def && def->declares(var))) continue;
      bool gridded = node.contains("grid") && (var == "x" || var == "y");
      fail(at.at(gridded ? "grid" : "repeat"),
           (gridded ? "the grid sets \"" : "repeat variable \"") + var + "\"" +
               (gridded ? ", which nothing uses" : " is not used"));
    }
  }

  const TemplateLibrary& lib_;
  std::vector<std::string> chain_;  // the templates being instanced, outermost first
  std::shared_ptr<const std::string> file_;
  std::vector<std::pair<std::string, std::string>>* origins_ = nullptr;
  TemplateOutput* made_ = nullptr;
  std::size_t bodies_ = 0;  // template bodies being instanced
  std::unordered_map<const Json*, std::optional<Cost>> fixed_;
};

}  // namespace
}  // namespace templates

ExpandedFile expandTemplates(nlohmann::json file, const std::string& label,
                             const std::filesystem::path& dir, ImportedTemplateFiles* imported,
                             bool walk, const std::filesystem::path& root) {
  using namespace templates;
  if (!file.is_object()) return {std::move(file), "", {}};  // the loader says what a file must be
  try {
    TemplateLibrary lib(imported);
    lib.load(file, label, dir, root.empty() ? dir : root);
    file.erase("templates");
    file.erase("import");
    ExpandedFile result{nullptr, "", {}};
    Expander expander(lib);
    TemplateOutput own;
    expander.countMadeIn(imported ? imported->made : own);
    expander.collectOriginsInto(std::make_shared<const std::string>(label), result.origins);
    std::string in, out;
    for (auto& [key, v] : file.items()) {
      if (!walk) break;
      if (key == "notes" || !v.is_structured()) continue;
      appendToken(in, key);
      appendToken(out, key);
      expander.expandOwned(v, in, out);
      in.clear();
      out.clear();
    }
    result.tree = std::move(file);
    return result;
  } catch (const Fault& f) {
    return {nullptr, f.message, {}};
  }
}

std::string ExpandedFile::originOf(const std::string& pointer) const {
  const std::pair<std::string, std::string>* best = nullptr;
  for (const auto& o : origins) {
    bool within = pointer.compare(0, o.first.size(), o.first) == 0 &&
                  (pointer.size() == o.first.size() || pointer[o.first.size()] == '/');
    if (within && (!best || o.first.size() > best->first.size())) best = &o;
  }
  return best ? best->second : "";
}

}  // namespace engine
