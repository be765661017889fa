#include "engine/template_expander.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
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

// The names a repeat or a template binds, with their values. The names are views of keys of
// the trees the expansion reads, which outlive it.
using Vars = std::vector<std::pair<std::string_view, ArenaJson>>;

const ArenaJson* findVar(const Vars& vars, std::string_view name) {
  for (const auto& [key, v] : vars)
    if (key == name) return &v;
  return nullptr;
}

void setVar(Vars& vars, std::string_view name, const ArenaJson& value) {
  for (auto& [key, v] : vars)
    if (key == name) {
      v = value;
      return;
    }
  vars.emplace_back(name, value);
}

struct Scope {
  const Scope* parent = nullptr;
  Vars vars;

  const ArenaJson* find(std::string_view name) const {
    for (const Scope* s = this; s; s = s->parent)
      if (const ArenaJson* v = findVar(s->vars, name)) return v;
    return nullptr;
  }
};

ArenaJson number(double d) {
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
    return ArenaJson::fromInt(static_cast<long long>(d));
  return ArenaJson::fromDouble(d);
}

long long integer(const ArenaJson& j, const Place& at) {
  if (!j.is_number_integer()) at.fail("expected a whole number");
  if (j.is_number_unsigned() &&
      j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
    at.fail("expected a whole number of at most " +
            std::to_string(std::numeric_limits<long long>::max()));
  return j.get<long long>();
}

double real(const ArenaJson& j, const Place& at) {
  if (!j.is_number()) at.fail("expected a number");
  return j.get<double>();
}

std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    auto slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// The index of the object named `name` in a list of objects, or npos.
std::size_t indexNamed(std::span<const ArenaJson> list, std::string_view name) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const ArenaJson& n = list[i]["name"];
    if (list[i].is_object() && n.is_string() && n.string() == name) return i;
  }
  return std::string::npos;
}

bool hasBrace(std::string_view s) {
  return s.find_first_of("{}") != std::string_view::npos;
}

bool isInstanceOrRepeat(const ArenaJson& e) {
  return e.is_object() && !isParamRef(e) && (e.contains("repeat") || e.contains("use"));
}

// A number, a boolean, null, or a string outside templates and repeats: value() returns it as
// it is and can find no fault in it (most of a scene's values).
bool standsForItself(const ArenaJson& v, const Scope* scope) {
  return !v.is_structured() && !(scope && v.is_string());
}

// Values are made straight into the output tree. What no parameter changes is not copied: the
// output shares it with the tree it was written in, and an object or a list is made only where
// something in it changed. Lists and objects being made gather their parts on two stacks that
// every level of the walk shares, each level taking its own from the top when it is done.
class Expander {
 public:
  // `noted`: the file's tree says where its template keys are (ArenaJson::notedBelow).
  Expander(const TemplateLibrary& lib, ArenaTree& out, TemplateOutput& made, bool noted)
      : lib_(lib), out_(out), made_(made), noted_(noted) {}

  // Outside templates and repeats: what the members of the object `node`, written at `at`,
  // expand to. False when nothing in them changes, and `node` stands as it is.
  bool expandMembers(const ArenaJson& node, const Place& at, ArenaJson& result) {
    const std::size_t start = members_.size();
    bool changed = false;
    for (const auto& m : node.members()) {
      ArenaJson e;
      if (m.key != "notes" && m.value.is_structured() && expandOwned(m.value, at.at(m.key), e)) {
        changed = true;
        members_.push_back({m.key, e});
      } else {
        members_.push_back(m);
      }
    }
    if (changed) result = out_.object(std::span(members_).subspan(start));
    members_.resize(start);
    return changed;
  }

  // The value `node` written at `at` stands for; `scope` is null outside templates and repeats.
  ArenaJson value(const ArenaJson& node, const Place& at, const Scope* scope) {
    if (node.is_string()) {
      if (!scope) return node;
      ArenaJson made =
          hasBrace(node.string()) ? out_.string(splice(node.string(), at, scope)) : node;
      spend(1, made.string().size(), at);
      return made;
    }
    if (bodies_ > 0 && node.is_structured()) {
      if (const Cost* cost = fixedCost(node); cost && fits(*cost)) {
        made_.values += cost->values;
        made_.bytes += cost->bytes;
        return node;
      }
    }
    if (node.is_array()) {
      const std::size_t start = items_.size();
      for (std::size_t i = 0; i < node.size(); ++i) {
        const ArenaJson& e = node[i];
        if (standsForItself(e, scope)) {
          spend(1, 0, at);
          items_.push_back(e);
        } else if (isInstanceOrRepeat(e)) {
          for (const ArenaJson& m : made(e, at.at(i), scope)) items_.push_back(m);
        } else {
          ArenaJson v = value(e, at.at(i), scope);
          items_.push_back(v);
        }
      }
      ArenaJson list = out_.array(std::span(items_).subspan(start));
      items_.resize(start);
      return list;
    }
    if (!node.is_object()) return node;
    if (isParamRef(node)) {
      const ArenaJson& v = lookup(paramName(node, at), at, scope);
      spendOn(v, at);
      return v;
    }
    if (scope && node.size() == 1 && node.contains("sum")) return sum(node["sum"], at, scope);
    if (node.contains("repeat"))
      at.fail("a repeat makes a list of things, so it belongs in a list");
    if (node.contains("use")) {
      auto made = instance(node, at, scope, nullptr, "");
      if (made.size() != 1)
        at.fail("template \"" + std::string(node["use"].string()) + "\" makes " +
                std::to_string(made.size()) + " objects, so it belongs in a list");
      return made[0];
    }
    const std::size_t start = members_.size();
    for (const auto& m : node.members()) {
      spend(0, m.key.size(), at);
      if (m.key == "notes" || standsForItself(m.value, scope)) {
        spendOn(m.value, at);
        members_.push_back(m);
      } else {
        ArenaJson v = value(m.value, at.at(m.key), scope);
        members_.push_back({m.key, v});
      }
    }
    ArenaJson object = out_.object(std::span(members_).subspan(start));
    members_.resize(start);
    return object;
  }

 private:
  // Outside templates and repeats: what `node`, written at `at`, expands to, into `result`.
  // False when nothing in it changes.
  bool expandOwned(const ArenaJson& node, const Place& at, ArenaJson& result) {
    if (noted_ && !node.notedBelow()) return false;
    if (node.is_array()) return expandOwnedList(node, at, result);
    if (!node.is_object()) return false;
    if (isParamRef(node) || node.contains("repeat") || node.contains("use")) {
      result = value(node, at, nullptr);
      return true;
    }
    return expandMembers(node, at, result);
  }

  bool expandOwnedList(const ArenaJson& list, const Place& at, ArenaJson& result) {
    const std::size_t start = items_.size();
    bool changed = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const ArenaJson& e = list[i];
      ArenaJson expanded;
      if (isInstanceOrRepeat(e)) {
        changed = true;
        for (const ArenaJson& m : made(e, at.at(i), nullptr)) items_.push_back(m);
      } else if (e.is_structured() && expandOwned(e, at.at(i), expanded)) {
        changed = true;
        items_.push_back(expanded);
      } else {
        items_.push_back(e);
      }
    }
    if (changed) result = out_.array(std::span(items_).subspan(start));
    items_.resize(start);
    return changed;
  }

  // The objects an instance or a repeat makes.
  std::vector<ArenaJson> made(const ArenaJson& e, const Place& at, const Scope* scope) {
    return e.contains("repeat") ? repeat(e, at, scope) : instance(e, at, scope, nullptr, "");
  }

  // What value() spends on a part of a template body that it would return as written.
  struct Cost {
    std::size_t values = 0, bytes = 0;
  };

  bool fits(const Cost& c) const {
    return made_.values + c.values <= kMaxValuesMade && made_.bytes + c.bytes <= kMaxBytesMade;
  }

  // A template body is instanced again and again (120 level buttons), and most of it holds no
  // parameter, instance or spliced string: such a part is shared whole, for what value() would
  // have counted walking it. Null for a part value() would change or might find a fault in.
  // Bodies are parts of the library's trees, which outlive the expander and are not changed
  // while it runs, so the answer is kept by the part's address.
  const Cost* fixedCost(const ArenaJson& node) {
    if (auto it = fixed_.find(&node); it != fixed_.end())
      return it->second ? &*it->second : nullptr;
    std::optional<Cost> cost = Cost{};
    auto add = [&](const Cost* c) {
      if (!c) return false;
      cost->values += c->values;
      cost->bytes += c->bytes;
      return true;
    };
    auto element = [&](const ArenaJson& e) {
      if (e.is_string()) {
        if (hasBrace(e.string())) return false;
        cost->values += 1;
        cost->bytes += e.string().size();
        return true;
      }
      if (!e.is_structured()) {
        cost->values += 1;
        return true;
      }
      return add(fixedCost(e));
    };
    if (node.is_array()) {
      for (const ArenaJson& e : node.items())
        if (isInstanceOrRepeat(e) || !element(e)) {
          cost.reset();
          break;
        }
    } else if (isParamRef(node) || (node.size() == 1 && node.contains("sum")) ||
               node.contains("repeat") || node.contains("use")) {
      cost.reset();
    } else {
      for (const auto& [key, v] : node.members()) {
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
  static Cost spentOn(const ArenaJson& v) {
    if (v.is_string()) return {1, v.string().size()};
    Cost c{1, 0};
    for (const auto& [key, e] : v.members()) {
      Cost inner = spentOn(e);
      c.values += inner.values;
      c.bytes += key.size() + inner.bytes;
    }
    for (const ArenaJson& e : v.items()) {
      Cost inner = spentOn(e);
      c.values += inner.values;
      c.bytes += inner.bytes;
    }
    return c;
  }

  // Counts what is about to be made, and stops the expansion once it passes a bound.
  void spend(std::size_t values, std::size_t bytes, const Place& at) {
    made_.values += values;
    made_.bytes += bytes;
    if (made_.values > kMaxValuesMade)
      at.fail("the templates make more than " + std::to_string(kMaxValuesMade) +
              " values (objects, fields and list items), the most a scene may have");
    if (made_.bytes > kMaxBytesMade)
      at.fail("the templates make more than " + std::to_string(kMaxBytesMade) +
              " bytes of text, the most a scene may have");
  }

  // A value copied as it stands counts for all it holds.
  void spendOn(const ArenaJson& v, const Place& at) {
    if (v.is_string()) return spend(1, v.string().size(), at);
    spend(1, 0, at);
    for (const auto& [key, e] : v.members()) {
      spend(0, key.size(), at);
      spendOn(e, at);
    }
    for (const ArenaJson& e : v.items()) spendOn(e, at);
  }

  // {"sum": [{"param": "x"}, -90]}: places relative to a parameter, inside templates only.
  ArenaJson sum(const ArenaJson& terms, const Place& at, const Scope* scope) {
    const Place sp = at.at("sum");
    if (!terms.is_array()) sp.fail("expected a list of numbers");
    double total = 0;
    for (std::size_t i = 0; i < terms.size(); ++i)
      total += real(value(terms[i], sp.at(i), scope), sp.at(i));
    return number(total);
  }

  const ArenaJson& lookup(std::string_view name, const Place& at, const Scope* scope) {
    const ArenaJson* v = scope ? scope->find(name) : nullptr;
    if (!v) at.fail("no parameter \"" + std::string(name) + "\" here");
    return *v;
  }

  std::string splice(std::string_view s, const Place& at, const Scope* scope) {
    std::string out;
    for (const Piece& p : splitSplices(s, at))
      out += p.isName ? spliceText(lookup(p.text, at, scope), p.text, at, p.width) : p.text;
    return out;
  }

  // RFC 7386 merge patch: objects merge key by key, null removes, anything else replaces.
  ArenaJson mergePatch(const ArenaJson& target, const ArenaJson& patch) {
    if (!patch.is_object() || !target.is_object()) return patch;
    ArenaJson result = target;
    for (const auto& [key, value] : patch.members())
      result = value.is_null() ? out_.erase(result, key)
                               : out_.set(result, key, mergePatch(result[key], value));
    return result;
  }

  // `list` and then `more`, as "children" are added to an object.
  ArenaJson withChildren(const ArenaJson& object, const ArenaJson& more, const Place& at) {
    if (more.empty()) return object;
    const ArenaJson& had = object["children"];
    if (had.is_null()) return out_.set(object, "children", more);
    if (!had.is_array()) at.fail("the object's \"children\" is no list to add to");
    std::vector<ArenaJson> all(had.items().begin(), had.items().end());
    all.insert(all.end(), more.items().begin(), more.items().end());
    return out_.set(object, "children", out_.array(all));
  }

  // One field of a patch of a scene object; "children" are added to those the object has.
  ArenaJson patchField(const ArenaJson& object, std::string_view key, const ArenaJson& value,
                       const Place& at) {
    if (key == "children") {
      if (!value.is_array()) at.at(key).fail("expected a list of objects to add");
      return withChildren(object, value, at);
    }
    if (value.is_null()) return out_.erase(object, key);
    return out_.set(object, key, mergePatch(object[key], value));
  }

  ArenaJson patchObject(const ArenaJson& object, const ArenaJson& patch, const Place& at) {
    if (!patch.is_object()) at.fail("expected an object of fields to change, or null to remove it");
    ArenaJson result = object;
    for (const auto& [key, value] : patch.members()) result = patchField(result, key, value, at);
    return result;
  }

  // The arguments of an instance: those written, those of the repeat it stands in, the
  // defaults.
  Vars arguments(const ArenaJson& node, const Place& at, const Scope* scope, const Vars* loop,
                 const TemplateDef& def, const std::string& where) {
    auto siteFail = [&](const Place& p, const std::string& what) {
      throw Fault{p.str() + ": " + what + where};
    };
    Vars args;
    const ArenaJson* with = node.find("with");
    if (with) {
      const Place wp = at.at("with");
      if (!with->is_object()) siteFail(wp, "expected an object of arguments");
      for (const auto& [key, v] : with->members()) {
        if (!def.declares(key))
          siteFail(wp.at(key),
                   "template \"" + def.name + "\" has no parameter \"" + std::string(key) + "\"");
        args.emplace_back(key, value(v, wp.at(key), scope));
      }
    }
    if (loop)
      for (const auto& [key, v] : *loop)
        if (def.declares(key) && !findVar(args, key)) args.emplace_back(key, v);
    for (const auto& p : def.params)
      if (!findVar(args, p))
        siteFail(with ? at.at("with") : at,
                 "template \"" + def.name + "\" needs parameter \"" + p + "\"");
    for (const auto& [key, v] : def.defaults.members())
      if (!findVar(args, key)) args.emplace_back(key, v);
    return args;
  }

  std::vector<ArenaJson> instance(const ArenaJson& node, const Place& at, const Scope* scope,
                                  const Vars* loop, const std::string& where) {
    auto siteFail = [&](const Place& p, const std::string& what) {
      throw Fault{p.str() + ": " + what + where};
    };
    for (const char* key : {"grid", "each"})
      if (node.contains(key) && !loop)
        siteFail(at.at(key), std::string("\"") + key + "\" belongs to a repeat");
    if (node.contains("each"))
      siteFail(at.at("each"), "a repeat takes \"use\" or \"each\", not both");
    ArenaJson nameJson = value(node["use"], at.at("use"), scope);
    if (!nameJson.is_string()) siteFail(at.at("use"), "expected a template name");
    const std::string name(nameJson.string());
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

    Scope body{nullptr, arguments(node, at, scope, loop, *def, where)};
    std::vector<ArenaJson> made;
    chain_.push_back(name);
    ++bodies_;
    try {
      ArenaJson v = value(def->body, def->bodyPlace(), &body);
      if (def->many)
        made.assign(v.items().begin(), v.items().end());
      else
        made.push_back(v);
    } catch (Fault& f) {
      chain_.pop_back();
      --bodies_;
      f.message += "; in \"" + name + "\" used at " + at.str() + where;
      throw;
    }
    chain_.pop_back();
    --bodies_;
    const std::string origin = "\"" + name + "\" used at " + at.str() + where;
    for (ArenaJson& m : made) {
      if (!m.is_object()) def->bodyPlace().fail("template \"" + name + "\" makes a non-object");
      const std::string_view had = m.origin();
      m = out_.marked(m, had.empty() ? "made by " + origin : std::string(had) + "; in " + origin);
    }

    for (const auto& [key, v] : node.members()) {
      if (isReservedKey(key)) continue;
      if (made.size() != 1)
        siteFail(at.at(key), "template \"" + name + "\" makes " + std::to_string(made.size()) +
                                 " objects; change one of them with \"edit\"");
      made[0] = patchField(made[0], key, value(v, at.at(key), scope), at);
    }
    if (const ArenaJson* children = node.find("children")) {
      if (made.size() != 1)
        siteFail(at.at("children"), "template \"" + name + "\" makes " +
                                        std::to_string(made.size()) +
                                        " objects; add children to one of them with \"edit\"");
      ArenaJson kids = value(*children, at.at("children"), scope);
      if (!kids.is_array()) siteFail(at.at("children"), "expected a list of objects");
      made[0] = withChildren(made[0], kids, at);
    }
    if (const ArenaJson* edits = node.find("edit")) {
      const Place ep = at.at("edit");
      if (!edits->is_object()) siteFail(ep, "expected an object of paths to changes");
      for (const auto& [written, patch] : edits->members()) {
        const Place here = ep.at(written);
        const std::string path = scope ? splice(written, here, scope) : std::string(written);
        edit(made, path, value(patch, here, scope), here, name, where);
      }
    }
    return made;
  }

  // Changes (or, for null, removes) the object at `path` among those an instance made.
  void edit(std::vector<ArenaJson>& made, const std::string& path, const ArenaJson& patch,
            const Place& at, const std::string& name, const std::string& where) {
    const auto parts = splitPath(path);
    auto missing = [&] {
      throw Fault{at.str() + ": template \"" + name + "\" makes no object \"" + path +
                  "\" (a path starts with the name of an object it makes)" + where};
    };
    std::size_t i = indexNamed(made, parts[0]);
    if (i == std::string::npos) missing();
    if (parts.size() > 1)
      made[i] = editChild(made[i], parts, 1, patch, at, missing);
    else if (patch.is_null())
      made.erase(made.begin() + static_cast<std::ptrdiff_t>(i));
    else
      made[i] = patchObject(made[i], patch, at);
  }

  // `parent` with its child at parts[k...] changed.
  template <class Missing>
  ArenaJson editChild(const ArenaJson& parent, const std::vector<std::string_view>& parts,
                      std::size_t k, const ArenaJson& patch, const Place& at, Missing& missing) {
    auto kids = parent["children"].items();
    std::size_t i = indexNamed(kids, parts[k]);
    if (i == std::string::npos) missing();
    std::vector<ArenaJson> list(kids.begin(), kids.end());
    if (k + 1 < parts.size())
      list[i] = editChild(list[i], parts, k + 1, patch, at, missing);
    else if (patch.is_null())
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    else
      list[i] = patchObject(list[i], patch, at);
    return out_.set(parent, "children", out_.array(list));
  }

  std::vector<ArenaJson> repeat(const ArenaJson& node, const Place& at, const Scope* scope) {
    bool each = node.contains("each");
    if (each == node.contains("use"))
      at.fail("a repeat needs \"use\" (a template) or \"each\" (a value), one of them");
    if (each)
      for (const auto& [key, v] : node.members())
        if (key != "repeat" && key != "grid" && key != "each" && key != "notes")
          at.at(key).fail("a repeat with \"each\" takes no \"" + std::string(key) + "\"");
    auto iterations = iterationsOf(node, at, scope);
    checkVariablesUsed(node, at);
    const ArenaJson* grid = node.find("grid");
    std::vector<ArenaJson> out;
    for (std::size_t i = 0; i < iterations.size(); ++i) {
      std::string where;
      for (const auto& [key, v] : iterations[i])
        if (!grid || (key != "x" && key != "y"))
          ((where += where.empty() ? ", where " : ", ") += key) += " = " + v.dump();
      Scope s{scope, std::move(iterations[i])};
      if (grid) place(*grid, at, scope, i, s.vars);
      if (each) {
        try {
          out.push_back(value(node["each"], at.at("each"), &s));
        } catch (Fault& f) {
          f.message += "; in the repeat at " + at.str() + where;
          throw;
        }
      } else {
        for (const ArenaJson& m : instance(node, at, &s, &s.vars, where)) out.push_back(m);
      }
    }
    return out;
  }

  std::vector<Vars> iterationsOf(const ArenaJson& node, const Place& at, const Scope* scope) {
    const Place rp = at.at("repeat");
    const ArenaJson& raw = node["repeat"];
    std::vector<Vars> out;
    if (raw.is_array()) {
      ArenaJson sets = value(raw, rp, scope);
      for (std::size_t i = 0; i < sets.size(); ++i) {
        if (!sets[i].is_object()) rp.at(i).fail("expected an object of arguments");
        Vars vars;
        for (const auto& [key, v] : sets[i].members()) vars.emplace_back(key, v);
        out.push_back(std::move(vars));
      }
      return out;
    }
    if (!raw.is_object() || raw.size() != 1 || isParamRef(raw))
      rp.fail(
          "expected one variable, such as {\"n\": {\"from\": 1, \"to\": 30}} or "
          "{\"n\": [2, 5, 7]}, or a list of argument sets");
    const std::string_view var = raw.members()[0].key;
    const Place vp = rp.at(var);
    ArenaJson over = value(raw.members()[0].value, vp, scope);
    if (over.is_array()) {
      for (const ArenaJson& v : over.items()) out.push_back({{var, v}});
      return out;
    }
    if (!over.is_object() || !over.contains("from") || !over.contains("to"))
      vp.fail("expected a list or a range {\"from\": 1, \"to\": 30}");
    for (const auto& [key, v] : over.members())
      if (key != "from" && key != "to" && key != "step")
        vp.at(key).fail("unknown field \"" + std::string(key) + "\" of a range");
    long long from = integer(over["from"], vp.at("from"));
    long long to = integer(over["to"], vp.at("to"));
    long long step = over.contains("step") ? integer(over["step"], vp.at("step")) : 1;
    if (step == 0) vp.at("step").fail("a step cannot be 0");
    // In 128 bits, so that no range of 64-bit ends can overflow on the way to its count.
    const __int128 span = static_cast<__int128>(to) - from;
    const __int128 count = (step > 0) == (span >= 0) ? span / step + 1 : 0;
    if (count > kMaxRepeat)
      vp.fail("a repeat makes at most " + std::to_string(kMaxRepeat) + " things");
    out.reserve(static_cast<std::size_t>(count));
    for (__int128 i = 0; i < count; ++i)
      out.push_back({{var, ArenaJson::fromInt(static_cast<long long>(from + i * step))}});
    return out;
  }

  // The grid layout rule: instance i takes cell skip + i, counted along rows of `columns`.
  void place(const ArenaJson& written, const Place& site, const Scope* scope, std::size_t i,
             Vars& vars) {
    const Place at = site.at("grid");
    ArenaJson g = value(written, at, scope);
    if (!g.is_object())
      at.fail("expected {\"columns\": 5, \"origin\": [x, y], \"step\": [dx, dy]}");
    for (const auto& [key, v] : g.members())
      if (key != "columns" && key != "origin" && key != "step" && key != "skip")
        at.at(key).fail("unknown field \"" + std::string(key) + "\" of a grid");
    for (const char* key : {"columns", "origin", "step"})
      if (!g.contains(key)) at.fail(std::string("missing \"") + key + "\"");
    long long columns = integer(g["columns"], at.at("columns"));
    if (columns < 1) at.at("columns").fail("a grid needs at least one column");
    long long skip = g.contains("skip") ? integer(g["skip"], at.at("skip")) : 0;
    if (skip < 0) at.at("skip").fail("cannot skip fewer than 0 cells");
    for (const char* key : {"origin", "step"})
      if (!g[key].is_array() || g[key].size() != 2) at.at(key).fail("expected [x, y]");
    long long cell = skip + static_cast<long long>(i);
    double col = static_cast<double>(cell % columns), row = static_cast<double>(cell / columns);
    auto coordinate = [&](const char* key, std::size_t axis) {
      return real(g[key][axis], at.at(key).at(axis));
    };
    setVar(vars, "x", number(coordinate("origin", 0) + col * coordinate("step", 0)));
    setVar(vars, "y", number(coordinate("origin", 1) + row * coordinate("step", 1)));
  }

  // A variable the repeat sets but nothing reads is a mistake in the data, like an unused
  // parameter; a template parameter of the same name reads it.
  void checkVariablesUsed(const ArenaJson& node, const Place& at) {
    ArenaJson body = out_.erase(out_.erase(node, "repeat"), "grid");
    Refs refs;
    collectRefs(body, at, refs);
    const TemplateDef* def = nullptr;
    if (node["use"].is_string()) def = lib_.find(node["use"].string());
    for (const auto& var : repeatVariables(node)) {
      if (refs.params.count(var) || (def && def->declares(var))) continue;
      bool gridded = node.contains("grid") && (var == "x" || var == "y");
      at.at(gridded ? "grid" : "repeat")
          .fail((gridded ? "the grid sets \"" : "repeat variable \"") + var + "\"" +
                (gridded ? ", which nothing uses" : " is not used"));
    }
  }

  const TemplateLibrary& lib_;
  ArenaTree& out_;
  TemplateOutput& made_;
  const bool noted_;
  std::vector<std::string> chain_;  // the templates being instanced, outermost first
  std::size_t bodies_ = 0;          // template bodies being instanced
  std::unordered_map<const ArenaJson*, std::optional<Cost>> fixed_;
  std::vector<ArenaJson> items_;            // of the lists being made
  std::vector<ArenaJson::Member> members_;  // of the objects being made
};

}  // namespace
}  // namespace templates

ExpandedFile expandTemplates(const ArenaJson& file, ArenaTree& out, const std::string& label,
                             const std::filesystem::path& dir, ImportedTemplateFiles* imported,
                             bool noted, const std::filesystem::path& root) {
  using namespace templates;
  if (!file.is_object()) return {file, "", nullptr};  // the loader says what a file must be
  std::shared_ptr<ImportedTemplateFiles> own;
  if (!imported) {
    own = std::make_shared<ImportedTemplateFiles>();
    imported = own.get();
  }
  try {
    const std::shared_ptr<const TemplateLibrary> lib =
        TemplateLibrary::of(file, label, dir, root.empty() ? dir : root, *imported);
    ArenaJson tree = out.erase(out.erase(file, "templates"), "import");
    if (!noted || file.notedBelow()) {
      Expander expander(*lib, out, imported->made, noted);
      ArenaJson expanded;
      if (expander.expandMembers(tree, Place::of(label), expanded)) tree = expanded;
    }
    return {tree, "", std::move(own)};
  } catch (const Fault& f) {
    return {ArenaJson{}, f.message, nullptr};
  }
}

}  // namespace engine
