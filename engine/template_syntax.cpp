#include "engine/template_syntax.h"

#include <algorithm>
#include <cmath>

namespace engine::templates {

namespace {

void noteName(const std::string& name, const Place& at, const std::set<std::string>& bound,
              Refs& out) {
  if (!bound.count(name)) out.params.emplace(name, at.pointer);
}

void collectString(const std::string& s, const Place& at, const std::set<std::string>& bound,
                   Refs& out) {
  for (const Piece& p : splitSplices(s, at))
    if (p.isName) noteName(p.text, at, bound, out);
}

void collect(const Json& node, const Place& at, const std::set<std::string>& bound, Refs& out);

// An instance or a repeat: its "edit" keys are spliced paths, and a repeat's variables are
// bound everywhere in it but in the range or list they run over.
void collectInstance(const Json& node, const Place& at, const std::set<std::string>& bound,
                     Refs& out) {
  std::set<std::string> inner = bound;
  if (node.contains("repeat")) {
    collect(node["repeat"], at.at("repeat"), bound, out);
    if (node.contains("grid")) collect(node["grid"], at.at("grid"), bound, out);
    for (const auto& v : repeatVariables(node)) inner.insert(v);
  }
  for (auto& [key, value] : node.items()) {
    if (key == "repeat" || key == "grid" || key == "notes") continue;
    Place here = at.at(key);
    if (key == "use" && value.is_string()) {
      bool literal = true;
      for (const Piece& p : splitSplices(value.get<std::string>(), here))
        if (p.isName) literal = false;
      if (literal) out.uses.emplace_back(value.get<std::string>(), here.pointer);
    }
    if (key == "edit" && value.is_object())
      for (auto& [path, patch] : value.items()) {
        collectString(path, here.at(path), inner, out);
        collect(patch, here.at(path), inner, out);
      }
    else
      collect(value, here, inner, out);
  }
}

void collect(const Json& node, const Place& at, const std::set<std::string>& bound, Refs& out) {
  if (node.is_string()) {
    collectString(node.get<std::string>(), at, bound, out);
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) collect(node[i], at.at(i), bound, out);
  } else if (node.is_object()) {
    if (isParamRef(node)) {
      noteName(paramName(node, at), at, bound, out);
    } else if (node.contains("use") || node.contains("repeat")) {
      collectInstance(node, at, bound, out);
    } else {
      for (auto& [key, value] : node.items())
        if (key != "notes") collect(value, at.at(key), bound, out);
    }
  }
}

}  // namespace

void fail(const Place& at, const std::string& what) {
  throw Fault{at.str() + ": " + what};
}

std::string escapeToken(const std::string& key) {
  std::string out;
  appendToken(out, key);
  return out.substr(1);
}

void appendToken(std::string& pointer, std::string_view key) {
  pointer += '/';
  if (key.find_first_of("~/") == std::string::npos) {
    pointer += key;
    return;
  }
  for (char c : key) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

Place Place::at(const std::string& key) const {
  Place p{file, pointer};
  appendToken(p.pointer, key);
  return p;
}
Place Place::at(std::size_t index) const {
  return {file, pointer + "/" + std::to_string(index)};
}
std::string Place::str() const {
  return *file + ": " + (pointer.empty() ? "/" : pointer);
}

bool isReservedKey(const std::string& key) {
  return key == "use" || key == "with" || key == "edit" || key == "children" || key == "repeat" ||
         key == "grid" || key == "each" || key == "notes";
}

bool isParamRef(const Json& j) {
  return j.is_object() && j.size() == 1 && j.contains("param");
}

std::string paramName(const Json& ref, const Place& at) {
  const Json& name = ref["param"];
  if (!name.is_string() || name.get<std::string>().empty())
    throw Fault{at.str() + ": expected {\"param\": \"name\"}"};
  return name.get<std::string>();
}

std::vector<Piece> splitSplices(const std::string& s, const Place& at) {
  std::vector<Piece> pieces;
  std::string literal;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if ((c == '{' || c == '}') && i + 1 < s.size() && s[i + 1] == c) {
      literal += c;
      ++i;
    } else if (c == '{') {
      auto close = s.find('}', i + 1);
      if (close == std::string::npos)
        throw Fault{at.str() + ": \"{\" without \"}\" in \"" + s + "\" (write \"{{\" for a brace)"};
      std::string name = s.substr(i + 1, close - i - 1);
      int width = 0;
      if (auto colon = name.find(':'); colon != std::string::npos) {
        std::string format = name.substr(colon + 1);
        name.resize(colon);
        bool digits =
            format.size() >= 2 && format.size() <= 3 && format[0] == '0' &&
            std::all_of(format.begin(), format.end(), [](char d) { return d >= '0' && d <= '9'; });
        if (!digits || format == "00")
          throw Fault{at.str() + ": \"{" + name + ":" + format + "}\" in \"" + s +
                      "\" is no format; {n:03} pads a whole number with zeros to 3 digits"};
        width = std::stoi(format);
      }
      if (name.empty()) throw Fault{at.str() + ": \"{}\" names no parameter in \"" + s + "\""};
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

std::string spliceText(const Json& value, const std::string& name, const Place& at, int width) {
  if (width > 0) {
    bool whole = value.is_number_integer() ||
                 (value.is_number_float() && std::isfinite(value.get<double>()) &&
                  value.get<double>() == std::floor(value.get<double>()));
    if (!whole)
      throw Fault{at.str() + ": parameter \"" + name + "\" is " + value.dump() +
                  ", but only a whole number can be padded with zeros"};
    std::string digits = spliceText(value, name, at);
    bool negative = digits[0] == '-';
    std::size_t have = digits.size() - (negative ? 1 : 0);
    if (have < static_cast<std::size_t>(width))
      digits.insert(negative ? 1 : 0, static_cast<std::size_t>(width) - have, '0');
    return digits;
  }
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
      return std::to_string(static_cast<long long>(d));
    return value.dump();
  }
  throw Fault{at.str() + ": parameter \"" + name + "\" is " + value.dump() +
              ", which cannot be spliced into a string"};
}

std::set<std::string> repeatVariables(const Json& node) {
  std::set<std::string> vars;
  const Json& repeat = node["repeat"];
  if (repeat.is_object()) {
    for (auto& [key, value] : repeat.items()) vars.insert(key);
  } else if (repeat.is_array()) {
    for (const Json& item : repeat)
      if (item.is_object())
        for (auto& [key, value] : item.items()) vars.insert(key);
  }
  if (node.contains("grid")) vars.insert({"x", "y"});
  return vars;
}

void collectRefs(const Json& node, const Place& at, Refs& out) {
  collect(node, at, {}, out);
}

}  // namespace engine::templates
