#include "engine/template_syntax.h"

#include <algorithm>
#include <cmath>

namespace engine::templates {

namespace {

using Bound = std::set<std::string, std::less<>>;

void noteName(std::string_view name, const Place& at, const Bound& bound, Refs& out) {
  if (!bound.count(name)) out.params.emplace(std::string(name), at.pointer());
}

void collectString(std::string_view s, const Place& at, const Bound& bound, Refs& out) {
  for (const Piece& p : splitSplices(s, at))
    if (p.isName) noteName(p.text, at, bound, out);
}

void collect(const ArenaJson& node, const Place& at, const Bound& bound, Refs& out);

// An instance or a repeat: its "edit" keys are spliced paths, and a repeat's variables are
// bound everywhere in it but in the range or list they run over.
void collectInstance(const ArenaJson& node, const Place& at, const Bound& bound, Refs& out) {
  Bound inner = bound;
  if (node.contains("repeat")) {
    collect(node["repeat"], at.at("repeat"), bound, out);
    if (node.contains("grid")) collect(node["grid"], at.at("grid"), bound, out);
    for (const auto& v : repeatVariables(node)) inner.insert(v);
  }
  for (const auto& [key, value] : node.members()) {
    if (key == "repeat" || key == "grid" || key == "notes") continue;
    Place here = at.at(key);
    if (key == "use" && value.is_string()) {
      bool literal = true;
      for (const Piece& p : splitSplices(value.string(), here))
        if (p.isName) literal = false;
      if (literal) out.uses.emplace_back(std::string(value.string()), here.pointer());
    }
    if (key == "edit" && value.is_object())
      for (const auto& [path, patch] : value.members()) {
        collectString(path, here.at(path), inner, out);
        collect(patch, here.at(path), inner, out);
      }
    else
      collect(value, here, inner, out);
  }
}

void collect(const ArenaJson& node, const Place& at, const Bound& bound, Refs& out) {
  if (node.is_string()) {
    collectString(node.string(), at, bound, out);
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) collect(node[i], at.at(i), bound, out);
  } else if (node.is_object()) {
    if (isParamRef(node)) {
      noteName(paramName(node, at), at, bound, out);
    } else if (node.contains("use") || node.contains("repeat")) {
      collectInstance(node, at, bound, out);
    } else {
      for (const auto& [key, value] : node.members())
        if (key != "notes") collect(value, at.at(key), bound, out);
    }
  }
}

}  // namespace

bool isReservedKey(std::string_view key) {
  return key == "use" || key == "with" || key == "edit" || key == "children" || key == "repeat" ||
         key == "grid" || key == "each" || key == "notes";
}

bool isParamRef(const ArenaJson& j) {
  return j.is_object() && j.size() == 1 && j.contains("param");
}

std::string_view paramName(const ArenaJson& ref, const Place& at) {
  const ArenaJson& name = ref["param"];
  if (!name.is_string() || name.string().empty()) at.fail("expected {\"param\": \"name\"}");
  return name.string();
}

std::vector<Piece> splitSplices(std::string_view s, const Place& at) {
  std::vector<Piece> pieces;
  std::string literal;
  const std::string written(s);
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if ((c == '{' || c == '}') && i + 1 < s.size() && s[i + 1] == c) {
      literal += c;
      ++i;
    } else if (c == '{') {
      auto close = s.find('}', i + 1);
      if (close == std::string_view::npos)
        at.fail("\"{\" without \"}\" in \"" + written + "\" (write \"{{\" for a brace)");
      std::string name(s.substr(i + 1, close - i - 1));
      int width = 0;
      if (auto colon = name.find(':'); colon != std::string::npos) {
        std::string format = name.substr(colon + 1);
        name.resize(colon);
        bool digits =
            format.size() >= 2 && format.size() <= 3 && format[0] == '0' &&
            std::all_of(format.begin(), format.end(), [](char d) { return d >= '0' && d <= '9'; });
        if (!digits || format == "00")
          at.fail("\"{" + name + ":" + format + "}\" in \"" + written +
                  "\" is no format; {n:03} pads a whole number with zeros to 3 digits");
        width = std::stoi(format);
      }
      if (name.empty()) at.fail("\"{}\" names no parameter in \"" + written + "\"");
      if (!literal.empty()) pieces.push_back({false, std::move(literal)});
      literal.clear();
      pieces.push_back({true, name, width});
      i = close;
    } else {
      literal += c;
    }
  }
  if (!literal.empty()) pieces.push_back({false, std::move(literal)});
  return pieces;
}

std::string spliceText(const ArenaJson& value, std::string_view name, const Place& at, int width) {
  if (width > 0) {
    bool whole = value.is_number_integer() ||
                 (value.is_number_float() && std::isfinite(value.get<double>()) &&
                  value.get<double>() == std::floor(value.get<double>()));
    if (!whole)
      at.fail("parameter \"" + std::string(name) + "\" is " + value.dump() +
              ", but only a whole number can be padded with zeros");
    std::string digits = spliceText(value, name, at);
    bool negative = digits[0] == '-';
    std::size_t have = digits.size() - (negative ? 1 : 0);
    if (have < static_cast<std::size_t>(width))
      digits.insert(negative ? 1 : 0, static_cast<std::size_t>(width) - have, '0');
    return digits;
  }
  if (value.is_string()) return std::string(value.string());
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
      return std::to_string(static_cast<long long>(d));
    return value.dump();
  }
  at.fail("parameter \"" + std::string(name) + "\" is " + value.dump() +
          ", which cannot be spliced into a string");
}

std::set<std::string, std::less<>> repeatVariables(const ArenaJson& node) {
  std::set<std::string, std::less<>> vars;
  const ArenaJson& repeat = node["repeat"];
  if (repeat.is_object()) {
    for (const auto& m : repeat.members()) vars.emplace(m.key);
  } else if (repeat.is_array()) {
    for (const ArenaJson& item : repeat.items())
      for (const auto& m : item.members()) vars.emplace(m.key);
  }
  if (node.contains("grid")) vars.insert({"x", "y"});
  return vars;
}

void collectRefs(const ArenaJson& node, const Place& at, Refs& out) {
  collect(node, at, {}, out);
}

}  // namespace engine::templates
