#include "engine/template_library.h"

#include <algorithm>

#include "engine/json_depth.h"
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
  ImportedTemplateFile file{nullptr, "", {}};
  if (auto error = parseNestedJson(bytes, kMaxJsonDepth, label, file.tree)) throw Fault{*error};
  return file;
}

// A path relative to the scenes folder that names something inside it.
bool within(const std::filesystem::path& relative) {
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

bool TemplateDef::declares(const std::string& param) const {
  return defaults.contains(param) || std::find(params.begin(), params.end(), param) != params.end();
}

void TemplateLibrary::load(const Json& file, const std::string& label,
                           const std::filesystem::path& dir, const std::filesystem::path& root) {
  root_ = root.lexically_normal();
  std::error_code ec;
  canonicalRoot_ = std::filesystem::weakly_canonical(root_, ec).string();
  if (ec) canonicalRoot_ = root_.string();
  std::vector<std::string> importing;
  loadFile(file, Place::of(label), dir, importing);
  checkUses();
}

const TemplateDef* TemplateLibrary::find(const std::string& name) const {
  auto it = defs_.find(name);
  return it == defs_.end() ? nullptr : it->second.get();
}

void TemplateLibrary::loadFile(const Json& file, const Place& at, const std::filesystem::path& dir,
                               std::vector<std::string>& importing, ImportedTemplateFile* read) {
  if (!file.is_object()) return;  // the loader says what a file must be
  if (file.contains("import")) {
    const Json& list = file["import"];
    if (list.is_string()) {
      importFile(list, at.at("import"), dir, importing);
    } else if (list.is_array()) {
      for (std::size_t i = 0; i < list.size(); ++i)
        importFile(list[i], at.at("import").at(i), dir, importing);
    } else {
      fail(at.at("import"), "expected a file name or a list of them");
    }
  }
  if (file.contains("templates")) {
    const Json& defs = file["templates"];
    if (!defs.is_object()) fail(at.at("templates"), "expected an object of named templates");
    // Definitions are checked on their own, so those checked once under the same name stand;
    // only the names are checked again, against what this load defined before.
    if (read && !read->definedAs.empty() && read->definedAs == *at.file) {
      for (const auto& def : read->defs) add(def);
      return;
    }
    std::vector<std::shared_ptr<const TemplateDef>> made;
    for (auto& [name, def] : defs.items())
      made.push_back(define(name, def, at.at("templates").at(name)));
    if (read) {
      read->definedAs = *at.file;
      read->defs = std::move(made);
    }
  }
}

void TemplateLibrary::importFile(const Json& entry, const Place& at,
                                 const std::filesystem::path& dir,
                                 std::vector<std::string>& importing) {
  if (!entry.is_string()) fail(at, "expected a file name");
  const std::string& name = entry.get_ref<const std::string&>();
  if (name.empty()) fail(at, "import \"\" names no file");
  if (std::filesystem::path(name).is_absolute())
    fail(at, "import \"" + name + "\" is an absolute path; name a file under the scenes folder");
  // ".." stays allowed as long as it stays inside: level files import "../templates.json" from
  // their own folder. Where the path leads is checked as written and as the file system
  // resolves it, so that neither a ".." too many nor a link out of the folder reads a file
  // elsewhere.
  std::filesystem::path path = (dir / name).lexically_normal();
  std::string key = canonicalKey(path);
  if (!within(path.lexically_relative(root_)) ||
      !within(std::filesystem::path(key).lexically_relative(canonicalRoot_)))
    fail(at, "import \"" + name + "\" leaves the scenes folder; name a file under it");
  if (std::find(importing.begin(), importing.end(), key) != importing.end())
    fail(at, "\"" + path.string() + "\" imports itself");
  if (loaded_.count(key)) return;  // two imports of one file are one
  loaded_.insert(key);
  ImportedTemplateFile own;
  ImportedTemplateFile* read = &own;
  if (imported_) {
    auto it = imported_->byPath.find(key);
    if (it == imported_->byPath.end())
      it = imported_->byPath.emplace(key, readFile(path, path.string())).first;
    read = &it->second;
  } else {
    own = readFile(path, path.string());
  }
  const Json& file = read->tree;
  Place fileAt = Place::of(path.string());
  if (!file.is_object()) fail(fileAt, "expected an object with \"templates\"");
  for (auto& [key2, value] : file.items())
    if (key2 != "templates" && key2 != "import" && key2 != "notes")
      fail(fileAt.at(key2), "unknown field \"" + key2 + "\" of a templates file");
  importing.push_back(key);
  loadFile(file, fileAt, path.parent_path(), importing, imported_ ? read : nullptr);
  importing.pop_back();
}

std::string TemplateLibrary::canonicalKey(const std::filesystem::path& path) const {
  if (imported_)
    if (auto it = imported_->canonical.find(path.string()); it != imported_->canonical.end())
      return it->second;
  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(path, ec).string();
  if (ec) key = path.string();
  if (imported_) imported_->canonical.emplace(path.string(), key);
  return key;
}

void TemplateLibrary::add(std::shared_ptr<const TemplateDef> def) {
  if (auto it = defs_.find(def->name); it != defs_.end())
    fail(def->place,
         "template \"" + def->name + "\" is defined twice; first at " + it->second->place.str());
  defs_.emplace(def->name, std::move(def));
}

std::shared_ptr<const TemplateDef> TemplateLibrary::define(const std::string& name, const Json& def,
                                                           const Place& at) {
  if (name.empty()) fail(at, "a template needs a name");
  if (auto it = defs_.find(name); it != defs_.end())
    fail(at, "template \"" + name + "\" is defined twice; first at " + it->second->place.str());
  if (!def.is_object()) fail(at, "expected a template: {\"params\": [...], \"object\": {...}}");
  for (auto& [key, value] : def.items())
    if (key != "params" && key != "defaults" && key != "object" && key != "objects" &&
        key != "notes")
      fail(at.at(key), "unknown field \"" + key + "\" of a template");
  TemplateDef t;
  t.name = name;
  t.place = at;
  if (def.contains("object") == def.contains("objects"))
    fail(at, "template \"" + name + "\" needs one of \"object\" and \"objects\"");
  t.many = def.contains("objects");
  t.body = def[t.many ? "objects" : "object"];
  if (t.many ? !t.body.is_array() : !t.body.is_object())
    fail(t.bodyPlace(), t.many ? "expected a list of objects" : "expected an object");
  if (def.contains("params")) {
    const Json& ps = def["params"];
    if (!ps.is_array()) fail(at.at("params"), "expected a list of parameter names");
    for (std::size_t i = 0; i < ps.size(); ++i) {
      if (!ps[i].is_string() || ps[i].get<std::string>().empty())
        fail(at.at("params").at(i), "expected a parameter name");
      std::string p = ps[i].get<std::string>();
      if (t.declares(p)) fail(at.at("params").at(i), "parameter \"" + p + "\" is named twice");
      t.params.push_back(p);
    }
  }
  if (def.contains("defaults")) {
    if (!def["defaults"].is_object()) fail(at.at("defaults"), "expected an object");
    for (auto& [p, value] : def["defaults"].items()) {
      if (t.declares(p)) fail(at.at("defaults").at(p), "parameter \"" + p + "\" is named twice");
      t.defaults[p] = value;
    }
  }
  Refs refs;
  collectRefs(t.body, t.bodyPlace(), refs);
  for (auto& [p, pointer] : refs.params)
    if (!t.declares(p))
      fail(Place{at.file, pointer}, "template \"" + name + "\" has no parameter \"" + p + "\"");
  for (std::size_t i = 0; i < t.params.size(); ++i)
    if (!refs.params.count(t.params[i]))
      fail(at.at("params").at(i),
           "parameter \"" + t.params[i] + "\" of template \"" + name + "\" is not used");
  for (auto& [p, value] : t.defaults.items())
    if (!refs.params.count(p))
      fail(at.at("defaults").at(p),
           "parameter \"" + p + "\" of template \"" + name + "\" is not used");
  t.uses = std::move(refs.uses);
  auto made = std::make_shared<const TemplateDef>(std::move(t));
  defs_.emplace(name, made);
  return made;
}

void TemplateLibrary::checkUses() const {
  for (auto& [name, def] : defs_)
    for (auto& [used, pointer] : def->uses)
      if (!defs_.count(used))
        fail(Place{def->place.file, pointer},
             "template \"" + name + "\" uses \"" + used + "\", which is not defined");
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
      fail(Place{def.place.file, pointer},
           "template \"" + used + "\" uses itself (" + chain + used + ")");
    }
    checkCycles(*defs_.at(used), stack, done);
  }
  stack.pop_back();
  done.insert(def.name);
}

}  // namespace engine::templates
