#pragma once
// The written form of scene templates, shared by the template library (which checks a
// definition once) and the expander (which instances it): parameter references, spliced
// strings, and the names a piece of data refers to.
//
// Inside a template body or a repeat, a value `{"param": "n"}` stands for the parameter and a
// string splices parameters in by name: "L{n}", "MenuScript.Level{n}"; "{{" and "}}" are
// literal braces; {"sum": [...]} adds numbers. Outside them, strings are taken as written.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json_arena.h"
#include "engine/json_place.h"

namespace engine::templates {

// The keys that make an instance, a repeat and a parameter reference: a file whose keys hold
// none of them uses no template.
inline constexpr std::string_view kTemplateKeys[] = {"use", "repeat", "param"};

// The keys an instance or a repeat reserves; any other key of an instance overrides the field
// of the object the template makes.
bool isReservedKey(std::string_view key);

// True for {"param": ...}, an object with that one key.
bool isParamRef(const ArenaJson& j);
// The parameter name of a reference; throws a Fault at `at` when it is not a string.
std::string_view paramName(const ArenaJson& ref, const Place& at);

// A spliced string cut into pieces: literal text, and the names of parameters between braces.
// "{n:02}" splices a whole number zero-padded to at least 2 digits ("level{n:02}.json" is
// "level07.json" and "level120.json").
struct Piece {
  bool isName;
  std::string text;
  int width = 0;  // with isName: the digits to pad a whole number to, or 0
};
// Throws a Fault at `at` for an unclosed or empty brace, or a format other than ":0N".
std::vector<Piece> splitSplices(std::string_view s, const Place& at);

// The text a parameter's value stands for in a spliced string ("17", "-2.5", "Red"), padded
// with zeros to `width` digits. Throws a Fault at `at` for true/false, null, lists and objects,
// and for a padded value that is not a whole number.
std::string spliceText(const ArenaJson& value, std::string_view name, const Place& at,
                       int width = 0);

// The variables a repeat binds: its one variable, or the keys of its list of argument sets,
// and x and y when it lays its instances out on a grid.
std::set<std::string, std::less<>> repeatVariables(const ArenaJson& repeatNode);

// What a piece of template data refers to: parameters not bound by a repeat inside it (with
// the pointer of their first use) and the template names it uses literally.
struct Refs {
  std::map<std::string, std::string, std::less<>> params;
  std::vector<std::pair<std::string, std::string>> uses;  // template name, pointer of "use"
};
void collectRefs(const ArenaJson& node, const Place& at, Refs& out);

}  // namespace engine::templates
