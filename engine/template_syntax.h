#pragma once
// The written form of scene templates, shared by the template library (which checks a
// definition once) and the expander (which instances it): places in a file, parameter
// references, spliced strings, and the names a piece of data refers to.
//
// Inside a template body or a repeat, a value `{"param": "n"}` stands for the parameter and a
// string splices parameters in by name: "L{n}", "MenuScript.Level{n}"; "{{" and "}}" are
// literal braces; {"sum": [...]} adds numbers. Outside them, strings are taken as written.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::templates {

using Json = nlohmann::json;

// Thrown inside the template code only and caught at its entry (expandTemplates).
struct Fault {
  std::string message;
};

// A file and a JSON pointer into it, for messages. Places are made for every value a template
// touches, so they share the file's name instead of copying it.
struct Place {
  std::shared_ptr<const std::string> file;
  std::string pointer;
  // The top of `file`.
  static Place of(const std::string& file) {
    return {std::make_shared<const std::string>(file), ""};
  }
  Place at(const std::string& key) const;
  Place at(std::size_t index) const;
  std::string str() const;  // "file: /pointer"
};

// Throws a Fault: `what` is wrong at `at`.
[[noreturn]] void fail(const Place& at, const std::string& what);

// A key as one token of a JSON pointer ("a/b" is "a~1b").
std::string escapeToken(const std::string& key);
// Appends "/" and the escaped `key` to `pointer`.
void appendToken(std::string& pointer, std::string_view key);

// The keys that make an instance, a repeat and a parameter reference: a file whose keys hold
// none of them uses no template.
inline constexpr std::string_view kTemplateKeys[] = {"use", "repeat", "param"};

// The keys an instance or a repeat reserves; any other key of an instance overrides the field
// of the object the template makes.
bool isReservedKey(const std::string& key);

// True for {"param": ...}, an object with that one key.
bool isParamRef(const Json& j);
// The parameter name of a reference; throws a Fault at `at` when it is not a string.
std::string paramName(const Json& ref, const Place& at);

// A spliced string cut into pieces: literal text, and the names of parameters between braces.
// "{n:02}" splices a whole number zero-padded to at least 2 digits ("level{n:02}.json" is
// "level07.json" and "level120.json").
struct Piece {
  bool isName;
  std::string text;
  int width = 0;  // with isName: the digits to pad a whole number to, or 0
};
// Throws a Fault at `at` for an unclosed or empty brace, or a format other than ":0N".
std::vector<Piece> splitSplices(const std::string& s, const Place& at);

// The text a parameter's value stands for in a spliced string ("17", "-2.5", "Red"), padded
// with zeros to `width` digits. Throws a Fault at `at` for true/false, null, lists and objects,
// and for a padded value that is not a whole number.
std::string spliceText(const Json& value, const std::string& name, const Place& at, int width = 0);

// The variables a repeat binds: its one variable, or the keys of its list of argument sets,
// and x and y when it lays its instances out on a grid.
std::set<std::string> repeatVariables(const Json& repeatNode);

// What a piece of template data refers to: parameters not bound by a repeat inside it (with
// the pointer of their first use) and the template names it uses literally.
struct Refs {
  std::map<std::string, std::string> params;
  std::vector<std::pair<std::string, std::string>> uses;  // template name, pointer of "use"
};
void collectRefs(const Json& node, const Place& at, Refs& out);

}  // namespace engine::templates
