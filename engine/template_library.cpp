#include "engine/template_library.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/scene_loader.h"
#include "platform/read_file.h"

namespace engine::templates {

namespace {

// Read as scene files are (engine/scene_loader.h): a regular file of bounded size, never blocking.
ImportedTemplateFile readFile(const std::filesystem::path& path, const std::string& label) {
  std::string bytes;
  auto read = platform::readRegularFile(path, kMaxSceneFileBytes, bytes);
  if (read.status != platform::FileRead::Status::Ok)
    throw Fault{label + ": " + platform::describe(read, kMaxSceneFileBytes)};
  ImportedTemplateFile file;
  std::uint32_t written = 0;
  if (auto error = file.tree->parse(bytes, kMaxJsonDepth, label, {}, written)) throw Fault{*error};
  return file;
}

// Appends `part` to `key` after its length, so that no two lists of parts make one key.
void appendPart(std::string& key, std::string_view part) {
  const std::size_t size = part.size();
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  key += part;
}

// What a library made of `file` depends on, where it defines no templates of its own and
// imports only names: the scenes folder, the file's folder and the names in order.
std::optional<std::string> sharedLibraryKey(const ArenaJson& file, const std::filesystem::path& dir,
                                            const std::filesystem::path& root) {
  if (!file.is_object() || file.contains("templates")) return std::nullopt;
  std::string key;
  appendPart(key, root.native());
  appendPart(key, dir.native());
  const ArenaJson* list = file.find("import");
  if (!list) return key;
  if (list->is_string()) {
    appendPart(key, list->string());
    return key;
  }
  if (!list->is_array()) return std::nullopt;
  for (const ArenaJson& name : list->items()) {
    if (!name.is_string()) return std::nullopt;
    appendPart(key, name.string());
  }
  return key;
}

// A path relative to the scenes folder that names something inside it.
bool within(const std::filesystem::path& relative) {
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

bool TemplateDef::declares(std::string_view param) const {
  return defaults.contains(param) || std::find(params.begin(), params.end(), param) != params.end();
}

void TemplateLibrary::load(const ArenaJson& file, const std::string& label,
                           const std::filesystem::path& dir, const std::filesystem::path& root) {
  root_ = root.lexically_normal();
  canonicalRoot_ = canonicalKey(root_);
  std::vector<std::string> importing;
  loadFile(file, Place::of(label), dir, importing);
  checkUses();
}

std::shared_ptr<const TemplateLibrary> TemplateLibrary::of(const ArenaJson& file,
                                                           const std::string& label,
                                                           const std::filesystem::path& dir,
                                                           const std::filesystem::path& root,
                                                           ImportedTemplateFiles& imported) {
  // A library that failed is never kept: its fault ends the load.
  std::optional<std::string> key = sharedLibraryKey(file, dir, root);
  if (key) {
    if (auto it = imported.libraries.find(*key); it != imported.libraries.end()) return it->second;
  }
  auto made = std::make_shared<TemplateLibrary>(imported);
  made->load(file, label, dir, root);
  if (key) imported.libraries.emplace(std::move(*key), made);
  return made;
}

const TemplateDef* TemplateLibrary::find(std::string_view name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : it->second.get();
}

void TemplateLibrary::loadFile(const ArenaJson& file, const Place& at,
                               const std::filesystem::path& dir,
                               std::vector<std::string>& importing, ImportedTemplateFile* read) {
  if (!file.is_object()) return;  // the loader says what a file must be
  if (const ArenaJson* list = file.find("import")) {
    if (list->is_string()) {
      importFile(*list, at.at("import"), dir, importing);
    } else if (list->is_array()) {
      for (std::size_t i = 0; i < list->size(); ++i)
        importFile((*list)[i], at.at("import").at(i), dir, importing);
    } else {
      at.at("import").fail("expected a file name or a list of them");
    }
  }
  if (const ArenaJson* defs = file.find("templates")) {
    if (!defs->is_object()) at.at("templates").fail("expected an object of named templates");
    // Definitions are checked on their own, so those checked once under the same name stand;
    // only the names are checked again, against what this load defined before.
    if (read && !read->definedAs.empty() && read->definedAs == at.file()) {
      for (const auto& def : read->defs) add(def);
      return;
    }
    std::vector<std::shared_ptr<const TemplateDef>> made;
    for (const auto& [name, def] : defs->members())
      made.push_back(define(name, def, at.at("templates").at(name)));
    if (read) {
      read->definedAs = at.file();
      read->defs = std::move(made);
    }
  }
}

void TemplateLibrary::importFile(const ArenaJson& entry, const Place& at,
                                 const std::filesystem::path& dir,
                                 std::vector<std::string>& importing) {
  if (!entry.is_string()) at.fail("expected a file name");
  const std::string name(entry.string());
  if (name.empty()) at.fail("import \"\" names no file");
  if (std::filesystem::path(name).is_absolute())
    at.fail("import \"" + name + "\" is an absolute path; name a file under the scenes folder");
  // ".." stays allowed as long as it stays inside: level files import "../templates.json" from
  // their own folder. Where the path leads is checked as written and as the file system
  // resolves it, so that neither a ".." too many nor a link out of the folder reads a file
  // elsewhere.
  const std::filesystem::path path = (dir / name).lexically_normal();
  const std::string key = canonicalKey(path);
  const std::string written = path.string();  // the path as messages name it
  if (!within(path.lexically_relative(root_)) ||
      !within(std::filesystem::path(key).lexically_relative(canonicalRoot_)))
    at.fail("import \"" + name + "\" leaves the scenes folder; name a file under it");
  if (std::find(importing.begin(), importing.end(), key) != importing.end())
    at.fail("\"" + written + "\" imports itself");
  if (loaded_.count(key)) return;  // two imports of one file are one
  loaded_.insert(key);
  auto it = imported_.byPath.find(key);
  if (it == imported_.byPath.end())
    it = imported_.byPath.emplace(key, readFile(path, written)).first;
  ImportedTemplateFile& read = it->second;
  const ArenaJson& file = read.tree->root();
  // The places in its definitions name the file as this import reached it.
  const std::string& label =
      read.definedAs == written ? read.definedAs : imported_.labels.emplace_back(written);
  Place fileAt = Place::of(label);
  if (!file.is_object()) fileAt.fail("expected an object with \"templates\"");
  for (const auto& [key2, value] : file.members())
    if (key2 != "templates" && key2 != "import" && key2 != "notes")
      fileAt.at(key2).fail("unknown field \"" + std::string(key2) + "\" of a templates file");
  importing.push_back(key);
  loadFile(file, fileAt, path.parent_path(), importing, &read);
  importing.pop_back();
}

std::string TemplateLibrary::canonicalKey(const std::filesystem::path& path) const {
  if (auto it = imported_.canonical.find(path.string()); it != imported_.canonical.end())
    return it->second;
  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(path, ec).string();
  if (ec) key = path.string();
  imported_.canonical.emplace(path.string(), key);
  return key;
}

void TemplateLibrary::add(std::shared_ptr<const TemplateDef> def) {
  if (auto it = defs_.find(def->name); it != defs_.end())
    def->place.fail("template \"" + def->name + "\" is defined twice; first at " +
                    it->second->place.str());
  defs_.emplace(def->name, std::move(def));
}

std::shared_ptr<const TemplateDef> TemplateLibrary::define(std::string_view written,
                                                           const ArenaJson& def, const Place& at) {
  const std::string name(written);
  if (name.empty()) at.fail("a template needs a name");
  if (auto it = defs_.find(name); it != defs_.end())
    at.fail("template \"" + name + "\" is defined twice; first at " + it->second->place.str());
  if (!def.is_object()) at.fail("expected a template: {\"params\": [...], \"object\": {...}}");
  for (const auto& [key, value] : def.members())
    if (key != "params" && key != "defaults" && key != "object" && key != "objects" &&
        key != "notes")
      at.at(key).fail("unknown field \"" + std::string(key) + "\" of a template");
  TemplateDef t(name, at.stored());
  if (def.contains("object") == def.contains("objects"))
    at.fail("template \"" + name + "\" needs one of \"object\" and \"objects\"");
  t.many = def.contains("objects");
  t.body = def[t.many ? "objects" : "object"];
  if (t.many ? !t.body.is_array() : !t.body.is_object())
    t.bodyPlace().fail(t.many ? "expected a list of objects" : "expected an object");
  if (const ArenaJson* ps = def.find("params")) {
    if (!ps->is_array()) at.at("params").fail("expected a list of parameter names");
    for (std::size_t i = 0; i < ps->size(); ++i) {
      const ArenaJson& p = (*ps)[i];
      if (!p.is_string() || p.string().empty())
        at.at("params").at(i).fail("expected a parameter name");
      if (t.declares(p.string()))
        at.at("params").at(i).fail("parameter \"" + std::string(p.string()) + "\" is named twice");
      t.params.emplace_back(p.string());
    }
  }
  if (const ArenaJson* defaults = def.find("defaults")) {
    if (!defaults->is_object()) at.at("defaults").fail("expected an object");
    for (const auto& m : defaults->members())
      if (t.declares(m.key))
        at.at("defaults").at(m.key).fail("parameter \"" + std::string(m.key) + "\" is named twice");
    t.defaults = *defaults;
  }
  Refs refs;
  collectRefs(t.body, t.bodyPlace(), refs);
  for (auto& [p, pointer] : refs.params)
    if (!t.declares(p))
      Place::of(at.file(), pointer)
          .fail("template \"" + name + "\" has no parameter \"" + p + "\"");
  for (std::size_t i = 0; i < t.params.size(); ++i)
    if (!refs.params.count(t.params[i]))
      at.at("params").at(i).fail("parameter \"" + t.params[i] + "\" of template \"" + name +
                                 "\" is not used");
  for (const auto& m : t.defaults.members())
    if (!refs.params.count(m.key))
      at.at("defaults")
          .at(m.key)
          .fail("parameter \"" + std::string(m.key) + "\" of template \"" + name +
                "\" is not used");
  t.uses = std::move(refs.uses);
  auto made = std::make_shared<const TemplateDef>(std::move(t));
  defs_.emplace(name, made);
  return made;
}

void TemplateLibrary::checkUses() const {
  for (auto& [name, def] : defs_)
    for (auto& [used, pointer] : def->uses)
      if (!defs_.count(used))
        Place::of(def->place.file(), pointer)
            .fail("template \"" + name + "\" uses \"" + used + "\", which is not defined");
  std::set<std::string> done;
  for (auto& [name, def] : defs_) {
    std::vector<std::string> stack;
    checkCycles(*def, stack, done);
  }
}

void TemplateLibrary::checkCycles(const TemplateDef& def, std::vector<std::string>& stack,
                                  std::set<std::string>& done) const {
  if (done.count(def.name)) return;
  stack.push_back(def.name);
  for (auto& [used, pointer] : def.uses) {
    auto again = std::find(stack.begin(), stack.end(), used);
    if (again != stack.end()) {
      std::string chain;
      for (auto it = again; it != stack.end(); ++it) chain += *it + " → ";
      Place::of(def.place.file(), pointer)
          .fail("template \"" + used + "\" uses itself (" + chain + used + ")");
    }
    checkCycles(*defs_.find(used)->second, stack, done);
  }
  stack.pop_back();
  done.insert(def.name);
}

}  // namespace engine::templates
