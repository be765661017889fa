#pragma once
// Scene templates, expanded before the scene loader sees the tree: a file's instances
// ({"use": "levelButton", "with": {"n": 17}}) and repeats ({"repeat": {"n": {"from": 1,
// "to": 30}}, "use": "levelButton", "grid": {...}}) are replaced by the objects they make, and
// its "templates" and "import" keys are dropped. Everything else is passed through untouched,
// so a file without templates expands to itself. The format is documented in README.md.
//
// An instance may override fields of the object it makes (any key but the reserved ones),
// add "children", and "edit" objects inside what it makes by path ({"L120/Tick120": null}
// removes one). Errors name the file, the JSON pointer, the template and the instance.

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/json_arena.h"

namespace engine {

namespace templates {
struct TemplateDef;
class TemplateLibrary;
}  // namespace templates

// An imported template file as read: the tree parsed from it, and the templates defined from it
// under the name `definedAs` (each definition is checked once, when first read).
struct ImportedTemplateFile {
  std::unique_ptr<ArenaTree> tree = std::make_unique<ArenaTree>();
  std::string definedAs;  // empty until its own templates are defined
  std::vector<std::shared_ptr<const templates::TemplateDef>> defs;
};

// What the templates of a load have made so far, counted against the bounds of an expansion.
struct TemplateOutput {
  std::size_t values = 0;  // objects, fields and list items
  std::size_t bytes = 0;   // text: strings and keys
};

// Imported template files by canonical path. A scene load shares one among all its files, so
// the file every level imports is read, parsed and checked once a load, not once a level.
struct ImportedTemplateFiles {
  std::map<std::string, ImportedTemplateFile> byPath;
  // The canonical path of each path met (made normal): the scenes folders, and the imports.
  std::map<std::string, std::string> canonical;
  // The names the places in the files' definitions point to.
  std::deque<std::string> labels;
  // All the load's files share the bounds on what templates make, so that a thousand includes
  // cannot each make the most one file may.
  TemplateOutput made;
  // The libraries of the files that define no templates of their own, by the scenes folder, the
  // file's folder and the imports it names: the levels of a folder that all import one file
  // share the one library the first of them made. Last, so that they go before what they hold.
  std::map<std::string, std::shared_ptr<const templates::TemplateLibrary>, std::less<>> libraries;
};

// What a file expands to: its tree, made in the ArenaTree given, with each object an instance
// made marked by where it came from (ArenaJson::origin), so a fault the loader finds in it can
// name its template. The tree shares the parts of the file and of the imported templates that
// no parameter changes, so it lives as long as the three of them.
struct ExpandedFile {
  ArenaJson tree;     // null on failure
  std::string error;  // "file: /pointer: what is wrong; in \"T\" used at file: /pointer"
  // The imported files the tree shares parts of, where the caller gave no store to read them
  // through.
  std::shared_ptr<const ImportedTemplateFiles> imports;
};

// Expands `file`, the root of a tree parsed from the file `label` names, into `out` (which may be
// the tree `file` was parsed in). Imports are looked up relative to `dir`, must name files
// inside `root` (the scenes folder; `dir` when empty), and are read through `imported` when one
// is given, which then must outlive the tree made (else the result keeps what it read). `noted`
// says the tree was parsed noting templates::kTemplateKeys: then only the arrays and objects
// that hold such a key below them (ArenaJson::notedBelow) are walked for instances, repeats and
// parameter references, and nothing at all where none does.
ExpandedFile expandTemplates(const ArenaJson& file, ArenaTree& out, const std::string& label,
                             const std::filesystem::path& dir,
                             ImportedTemplateFiles* imported = nullptr, bool noted = false,
                             const std::filesystem::path& root = {});

}  // namespace engine
