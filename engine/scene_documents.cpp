/*
 * Turns the bytes of scene files into expanded trees and keeps them in kept_ by label. A load and
 * the preparation thread both go through expand(), which looks for a kept tree before it parses.
 * The preparation follows includes outward from each scene file and calls expand() only to fill
 * kept_, dropping failures. A Reading passes from file to file, so that template files already
 * read need not be read again.
 */
#include "engine/scene_documents.h"

#include "engine/json_depth.h"
#include "engine/scene_loader.h"
#include "engine/template_syntax.h"
#include "platform/read_file.h"

namespace engine {

namespace {

// The files the objects of `tree` include, in the order written. Includes inside what another
// key holds are gathered too: preparing a file the load then skips costs a little time only.
void gatherIncludes(const nlohmann::json& tree, std::vector<std::string>& out) {
  if (tree.is_array()) {
    for (const auto& e : tree) gatherIncludes(e, out);
  } else if (tree.is_object()) {
    auto it = tree.find("include");
    if (it != tree.end() && it->is_string()) out.push_back(it->get<std::string>());
    for (const auto& [key, v] : tree.items())
      if (v.is_structured() && key != "notes") gatherIncludes(v, out);
  }
}

bool readScene(const std::filesystem::path& path, std::string& bytes) {
  return platform::readRegularFile(path, kMaxSceneFileBytes, bytes).status ==
         platform::FileRead::Status::Ok;
}

}  // namespace

SceneDocuments::SceneDocuments(bool ahead) : ahead_(ahead) {}

SceneDocuments::~SceneDocuments() {
  // Set before the join, so that prepareNow() gives up at its next include instead of working
  // through the rest.
  stop_ = true;
  waitForPreparation();
}

SceneDocuments::Expanded SceneDocuments::expand(const std::string& bytes, const std::string& label,
                                                const std::filesystem::path& dir,
                                                Reading& reading) {
  // Holding a share of the entry keeps it alive for the comparisons below, which run without the
  // lock while the other thread may replace it in the map.
  std::shared_ptr<const Kept> kept;
  {
    std::lock_guard lock(mutex_);
    if (auto it = kept_.find(label); it != kept_.end()) kept = it->second;
  }
  // The import check comes last because it may read files from disk.
  if (kept && kept->bytes == bytes && kept->dir == dir && importsUnchanged(*kept, reading))
    return {kept->expanded, ""};

  nlohmann::json tree;
  std::uint32_t written = 0;
  // A fault returns before kept_ is touched, so an older entry stays and can serve again if the
  // file goes back to its former bytes.
  if (auto error =
          parseNestedJson(bytes, kMaxJsonDepth, label, tree, templates::kTemplateKeys, written))
    return {nullptr, *error};
  auto expanded = expandTemplates(std::move(tree), label, dir, &reading.imported,
                                  templates::mayUseTemplates(bytes, written));
  if (!expanded.error.empty()) return {nullptr, expanded.error};
  auto made = std::make_shared<Kept>();
  made->bytes = bytes;
  made->dir = dir;
  for (const auto& key : expanded.imports) {
    const auto& file = reading.imported.at(key);
    made->imports.push_back({key, file.path, file.bytes});
    reading.unchanged[key] = true;
  }
  made->expanded = std::make_shared<const ExpandedFile>(std::move(expanded));
  // Parsing ran unlocked, so both threads may have made this label's tree; the later one stays in
  // the map, and each caller still holds its own.
  std::lock_guard lock(mutex_);
  kept_[label] = made;
  return {made->expanded, ""};
}

bool SceneDocuments::importsUnchanged(const Kept& kept, Reading& reading) const {
  for (const auto& import : kept.imports) {
    auto [known, fresh] = reading.unchanged.try_emplace(import.key, false);
    if (fresh) {
      // Bytes already imported in this reading are compared in memory, and only other files are
      // read from disk.
      if (auto read = reading.imported.find(import.key); read != reading.imported.end()) {
        known->second = *read->second.bytes == *import.bytes;
      } else {
        std::string bytes;
        known->second = readScene(import.path, bytes) && bytes == *import.bytes;
      }
    }
    if (!known->second) return false;
  }
  return true;
}

void SceneDocuments::prepare(std::vector<std::filesystem::path> files) {
  if (!ahead_) return;
  // Assigning to a std::thread that is still joinable would end the program.
  waitForPreparation();
  worker_ = std::thread([this, files = std::move(files)] { prepareNow(files); });
}

void SceneDocuments::waitForPreparation() {
  if (worker_.joinable()) worker_.join();
}

void SceneDocuments::prepareNow(const std::vector<std::filesystem::path>& files) {
  for (const auto& file : files) {
    // A new Reading for each scene file means that template files are looked at afresh for each.
    Reading reading;
    const std::filesystem::path baseDir = file.parent_path();
    auto root = expandQuietly(file, baseDir, reading);
    if (!root) continue;
    // Breadth first, within the loader's bounds: a file past them is one the load refuses.
    std::vector<std::string> pending;
    gatherIncludes(root->tree, pending);
    int included = 0;
    for (int depth = 0; depth < 8 && !pending.empty(); ++depth) {
      std::vector<std::string> next;
      for (const auto& rel : pending) {
        // Each mention counts, even a repeated or refused one.
        if (stop_ || ++included > kMaxIncludes) return;
        if (!includeProblem(rel).empty()) continue;
        // Includes at every depth start from the scene file's folder, but imports from the
        // included file's own. For a scene in levels/, parts/a.json naming parts/b.json leads to
        // levels/parts/b.json, while a.json's imports are looked up in levels/parts.
        std::filesystem::path path = baseDir / rel;
        // In an included file only what lies under "object" is searched for further includes,
        // unlike the scene file, whose whole tree is.
        if (auto made = expandQuietly(path, path.parent_path(), reading))
          if (made->tree.is_object())
            if (auto it = made->tree.find("object"); it != made->tree.end())
              gatherIncludes(*it, next);
      }
      pending = std::move(next);
    }
  }
}

std::shared_ptr<const ExpandedFile> SceneDocuments::expandQuietly(const std::filesystem::path& path,
                                                                  const std::filesystem::path& dir,
                                                                  Reading& reading) {
  std::string bytes;
  if (!readScene(path, bytes)) return nullptr;
  // An exception that left the thread's function would end the program.
  try {
    return expand(bytes, path.string(), dir, reading).file;
  } catch (const std::exception&) {
    return nullptr;  // the load meets the same fault and reports it
  }
}

}  // namespace engine
