#pragma once
// The templates a scene file may instance: those of its own "templates" section and those of
// the files its "import" list names (paths relative to the file), and their imports in turn.
//
//   "templates": {
//     "levelButton": {"params": ["n", "x", "y"], "defaults": {"color": "#ffffff"},
//                     "object": {"name": "L{n}", "position": [{"param": "x"}, {"param": "y"}]}}
//   }
//
// A template makes one object ("object") or several siblings ("objects"). Each definition is
// checked once, when it is read: every parameter it declares is used in its body, every one its
// body uses is declared, the templates it uses exist and none uses itself, even through others.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/template_expander.h"
#include "engine/template_syntax.h"

namespace engine::templates {

// A definition as read. Its values are parts of the tree of the file that defines it, and its
// place names that file: a definition lives no longer than the file it was read from.
struct TemplateDef {
  TemplateDef(std::string name, Place place) : name(std::move(name)), place(std::move(place)) {}

  std::string name;
  std::vector<std::string> params;  // required, in the order written
  ArenaJson defaults;               // parameter -> value when an instance gives none, or null
  ArenaJson body;                   // the object, or the list of objects
  bool many = false;                // made from "objects"
  Place place;                      // the definition: its file and /templates/NAME, stored
  std::vector<std::pair<std::string, std::string>> uses;  // templates its body names, and where

  bool declares(std::string_view param) const;
  Place bodyPlace() const { return place.at(many ? "objects" : "object"); }
};

class TemplateLibrary {
 public:
  // Imports are read through `imported`, which must outlive the library and what it defines.
  explicit TemplateLibrary(ImportedTemplateFiles& imported) : imported_(imported) {}
  TemplateLibrary(const TemplateLibrary&) = delete;
  TemplateLibrary& operator=(const TemplateLibrary&) = delete;

  // Reads the "import" and "templates" keys of a scene, level or templates file found in `dir`.
  // Throws a Fault naming the file and the place for any bad definition or import, and for an
  // import that names a file outside `root`, the scenes folder, as an include may not. `file`
  // and `label` must outlive the library: its own definitions are parts of them.
  void load(const ArenaJson& file, const std::string& label, const std::filesystem::path& dir,
            const std::filesystem::path& root);

  // The library load() makes of `file`: for a file that defines no templates of its own, the
  // one made for an earlier file of this load that imports the same files from the same folder
  // (which the same reads and checks would make again), else a new one, kept for those files.
  static std::shared_ptr<const TemplateLibrary> of(const ArenaJson& file, const std::string& label,
                                                   const std::filesystem::path& dir,
                                                   const std::filesystem::path& root,
                                                   ImportedTemplateFiles& imported);

  // nullptr when no template of that name was read.
  const TemplateDef* find(std::string_view name) const;

 private:
  // `read`, when given, is the imported file `file` came from; its templates are defined from
  // it once and taken as they are after that.
  void loadFile(const ArenaJson& file, const Place& at, const std::filesystem::path& dir,
                std::vector<std::string>& importing, ImportedTemplateFile* read = nullptr);
  void importFile(const ArenaJson& entry, const Place& at, const std::filesystem::path& dir,
                  std::vector<std::string>& importing);
  std::shared_ptr<const TemplateDef> define(std::string_view name, const ArenaJson& def,
                                            const Place& at);
  void add(std::shared_ptr<const TemplateDef> def);
  // The key of an import path among the imported files, asked of the file system once a load.
  std::string canonicalKey(const std::filesystem::path& path) const;
  void checkUses() const;
  void checkCycles(const TemplateDef& def, std::vector<std::string>& stack,
                   std::set<std::string>& done) const;

  std::map<std::string, std::shared_ptr<const TemplateDef>, std::less<>> defs_;
  std::set<std::string> loaded_;  // canonical paths of imported files, read once each
  std::filesystem::path root_;    // the scenes folder, made normal
  std::string canonicalRoot_;
  ImportedTemplateFiles& imported_;
};

}  // namespace engine::templates
