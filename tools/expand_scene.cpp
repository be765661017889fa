// expand_scene: prints a scene, level or templates file with its templates expanded, as the
// scene loader sees it, for reading and for diffs.
//
//   expand_scene FILE [--includes]
//
// --includes also puts each included file's object, expanded, in place of its
// {"include": ...} entry, so the game scene prints whole. Objects print with "name" first and
// on one line where they fit in 100 columns. Exit status 2 names the fault of a bad file.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_arena.h"
#include "engine/scene_loader.h"
#include "engine/template_expander.h"
#include "engine/template_syntax.h"

namespace {

using Json = nlohmann::json;

constexpr std::size_t kWidth = 100;

// The order of README.md's object example, so a printed object reads like a written one.
const std::vector<std::string> kKeyOrder = {
    "name",       "tag",      "shown",  "position", "rotation", "scale",       "size", "image",
    "text",       "button",   "input",  "collider", "music",    "musicVolume", "type", "fields",
    "components", "children", "object", "objects",  "solution", "wrong"};

std::vector<std::string> orderedKeys(const Json& j) {
  std::vector<std::string> keys;
  if (!j.contains("name") && !j.contains("object") && !j.contains("objects")) {
    for (auto& [k, v] : j.items()) keys.push_back(k);
    return keys;
  }
  for (const auto& k : kKeyOrder)
    if (j.contains(k)) keys.push_back(k);
  for (auto& [k, v] : j.items())
    if (std::find(kKeyOrder.begin(), kKeyOrder.end(), k) == kKeyOrder.end()) keys.push_back(k);
  return keys;
}

std::string flat(const Json& j) {
  if (j.is_object()) {
    std::string out = "{";
    for (const auto& k : orderedKeys(j))
      out += (out.size() > 1 ? ", " : "") + Json(k).dump() + ": " + flat(j[k]);
    return out + "}";
  }
  if (j.is_array()) {
    std::string out = "[";
    for (const auto& v : j) out += (out.size() > 1 ? ", " : "") + flat(v);
    return out + "]";
  }
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void print(const Json& j, std::size_t indent, std::size_t lead, std::string& out) {
  std::string one = flat(j);
  if (indent + lead + one.size() <= kWidth || !(j.is_object() || j.is_array()) || j.empty()) {
    out += one;
    return;
  }
  std::string pad(indent + 2, ' ');
  out += j.is_object() ? "{\n" : "[\n";
  bool first = true;
  auto next = [&] {
    if (!first) out += ",\n";
    first = false;
    out += pad;
  };
  if (j.is_object()) {
    for (const auto& k : orderedKeys(j)) {
      next();
      std::string key = Json(k).dump() + ": ";
      out += key;
      print(j[k], indent + 2, key.size(), out);
    }
  } else {
    for (const auto& v : j) {
      next();
      print(v, indent + 2, 0, out);
    }
  }
  out += "\n" + std::string(indent, ' ') + (j.is_object() ? "}" : "]");
}

struct Failure {
  std::string message;
};

// Parsed as the loader parses it, into `tree`.
void readFile(const std::filesystem::path& path, engine::ArenaTree& tree) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{path.string() + ": cannot be read"};
  std::stringstream ss;
  ss << in.rdbuf();
  std::uint32_t written = 0;
  if (auto error = tree.parse(ss.str(), engine::kMaxJsonDepth, path.string(),
                              engine::templates::kTemplateKeys, written))
    throw Failure{*error};
}

// The folder imports must stay in, as the game's loader keeps them in its scenes folder: the
// nearest folder named "scenes" above the file, else the file's own folder.
std::filesystem::path scenesFolderOf(const std::filesystem::path& path) {
  auto dir = std::filesystem::absolute(path).lexically_normal().parent_path();
  for (auto d = dir; d.has_relative_path(); d = d.parent_path())
    if (d.filename() == "scenes") return d;
  return dir;
}

Json expandFile(const std::filesystem::path& path) {
  // Imports are looked up from the file's folder and kept inside the scenes folder, which is
  // absolute: the folder must be too, or a relative FILE could import nothing.
  engine::ArenaTree tree;
  readFile(path, tree);
  const std::string label = path.string();
  auto e = engine::expandTemplates(tree.root(), tree, label,
                                   std::filesystem::absolute(path).parent_path(), nullptr, true,
                                   scenesFolderOf(path));
  if (!e.error.empty()) throw Failure{e.error};
  return e.tree.toJson();
}

// Includes are looked up relative to the scene's folder, as the loader does.
void inlineIncludes(Json& j, const std::filesystem::path& sceneDir, int depth) {
  if (j.is_object() && j.size() >= 1 && j.contains("include") && j["include"].is_string()) {
    if (depth > 8) throw Failure{"includes nested too deep at " + j["include"].get<std::string>()};
    Json file = expandFile(sceneDir / j["include"].get<std::string>());
    if (!file.is_object() || !file.contains("object"))
      throw Failure{j["include"].get<std::string>() + ": missing \"object\""};
    j = std::move(file["object"]);
    inlineIncludes(j, sceneDir, depth + 1);
    return;
  }
  if (j.is_object() || j.is_array())
    for (auto& v : j) inlineIncludes(v, sceneDir, depth);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool includes = false;
  std::string file;
  for (const auto& a : args) {
    if (a == "--includes")
      includes = true;
    else if (a == "--help" || a == "-h" || !file.empty() || a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: expand_scene FILE [--includes]\n");
      return a == "--help" || a == "-h" ? 0 : 2;
    } else
      file = a;
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: expand_scene FILE [--includes]\n");
    return 2;
  }
  try {
    Json tree = expandFile(file);
    if (includes) inlineIncludes(tree, std::filesystem::path(file).parent_path(), 0);
    std::string out;
    print(tree, 0, 0, out);
    std::cout << out << "\n";
  } catch (const Failure& f) {
    std::fprintf(stderr, "expand_scene: %s\n", f.message.c_str());
    return 2;
  }
  return 0;
}
