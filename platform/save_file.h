#pragma once
// The save file: the stored integers on disk, written so that a crash at any instant leaves
// either the old or the new file, and read so that a damaged file never stops the game.
//
// Format and guarantees are described in save_file.cpp. Nothing here logs: results carry the
// line to log, and the caller (the engine's save scheduler) writes it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace platform {

using StoredValues = std::map<std::string, std::int32_t>;

class FileSystem;

struct LoadResult {
  enum class Kind {
    Fresh,      // no file: a first run
    Loaded,     // the save file was sound
    Recovered,  // the save file was damaged, kept aside, and the backup loaded
    Reset,      // the save file was damaged, kept aside, and no good backup: starting fresh
  };
  Kind kind = Kind::Fresh;
  StoredValues values;
  std::string message;  // for the log; empty when there is nothing to say
};

struct SaveResult {
  bool ok = false;
  std::string message;  // what failed, for the log
};

class SaveFile {
 public:
  // `fs` must outlive this object; by default the real file system.
  explicit SaveFile(std::filesystem::path path);
  SaveFile(std::filesystem::path path, FileSystem& fs);

  LoadResult load();
  // Replaces the file with `values`. On failure the previous file is left as it was.
  SaveResult save(const StoredValues& values);

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  FileSystem& fs_;
};

}  // namespace platform
