#pragma once
// What changed in a few folders, as the OS reports it: the watch under developer mode's live
// reload of scene data (engine/scene_reload.h).
//
// A folder is watched, not a file: editors save in many ways (write in place, write a new file
// and rename it over the old, delete and write again), and each of them changes an entry of the
// folder. Subfolders are not watched unless named too.
//
// Nothing here throws or logs.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
  // The entries (folder / name) written, created, renamed in or out, removed or touched since
  // the last call, each once, in the order first seen. A folder itself stands for "something
  // in it changed" when the OS lost count (its queue overflowed). Never blocks.
  virtual std::vector<std::filesystem::path> takeChanges() = 0;
};

// Watches `folders` through inotify (Linux). Null, with `error` naming the folder and the
// reason, when one cannot be watched or the system has no such service.
std::unique_ptr<FolderWatch> watchFolders(const std::vector<std::filesystem::path>& folders,
                                          std::string& error);

}  // namespace platform
