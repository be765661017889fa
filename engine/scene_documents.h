#pragma once
// Scene files as the loader takes them: read, parsed, and with their templates expanded. An
// engine keeps the trees between loads, so that loading a scene again (the game scene, each
// time the player enters a level) builds its objects and parses nothing.
//
// Nothing kept is taken on trust. Every load reads each file again, and a kept tree is used only
// when the file's bytes, its folder and the bytes of every template file it imported are the
// ones the tree was made from; made from the same bytes by the same code, it is the tree the
// load would make. Only files that expanded without fault are kept, so a bad file is parsed and
// refused anew on every load, with the same message.
//
// prepare() makes the trees of a scene and of the files it includes on a thread of its own, so
// that the frame that loads the scene later finds them made. Calls from the frame-loop thread
// only; the worker shares nothing with it but the kept trees, under a lock.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/template_expander.h"

namespace engine {

class SceneDocuments {
 public:
  // What one load has read besides its own files: the template files its files imported, and
  // whether the template files a kept tree was made from are as they were.
  struct Reading {
    ImportedTemplateFiles imported;
    std::map<std::string, bool> unchanged;  // by canonical path
  };
  struct Expanded {
    std::shared_ptr<const ExpandedFile> file;  // null on failure
    std::string error;                         // as the loader words it
  };

  // `ahead`: whether prepare() makes trees ahead (false where there are no threads).
  explicit SceneDocuments(bool ahead);
  // Stops a preparation after the file at hand.
  ~SceneDocuments();
  SceneDocuments(const SceneDocuments&) = delete;
  SceneDocuments& operator=(const SceneDocuments&) = delete;

  // The expanded tree of the file `label`, whose content is `bytes` and whose imports are looked
  // up relative to `dir`; parse and template faults come back in `error`. The tree lives as long
  // as the returned pointer. Safe from the worker and the frame loop at once.
  Expanded expand(const std::string& bytes, const std::string& label,
                  const std::filesystem::path& dir, Reading& reading);

  // Makes, on the worker, the trees of each scene file in `files` and of the files its objects
  // include (looked up relative to the scene file's folder, as the loader does), each only where
  // the kept one is missing or out of date. A preparation still running is first let finish.
  // Faults are left for the load to find and report.
  void prepare(std::vector<std::filesystem::path> files);
  // Waits until the worker is done.
  void waitForPreparation();

 private:
  struct Import {
    std::string key, path;
    std::shared_ptr<const std::string> bytes;
  };
  struct Kept {
    std::string bytes;
    std::filesystem::path dir;
    std::vector<Import> imports;
    std::shared_ptr<const ExpandedFile> expanded;
  };

  bool importsUnchanged(const Kept& kept, Reading& reading) const;
  void prepareNow(const std::vector<std::filesystem::path>& files);
  std::shared_ptr<const ExpandedFile> expandQuietly(const std::filesystem::path& path,
                                                    const std::filesystem::path& dir,
                                                    Reading& reading);

  const bool ahead_;
  std::mutex mutex_;                                         // guards kept_
  std::map<std::string, std::shared_ptr<const Kept>> kept_;  // by the label the loader gives
  std::atomic<bool> stop_ = false;
  std::thread worker_;  // last, so that it starts once everything it uses is in place
};

}  // namespace engine
