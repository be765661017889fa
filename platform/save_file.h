#pragma once
// The save file: the stored integers on disk, written so that a crash at any instant leaves
// either the old or the new file, and read so that a damaged file never stops the game.
//
// Format and guarantees are described in save_file.cpp. Nothing here logs: results carry the
// line to log, and the caller (the engine's save scheduler) writes it. Neither load() nor save()
// throws. One thread at a time may use a SaveFile; its path accessors are constant.
//
// Beside the file live `<name>.bak` (the previous undamaged file, loaded when the file is damaged
// or missing, so a clean start needs both removed; a hard link to that file where the file system
// has them, else a copy), `<name>.XXXXXXXX.tmp` and `<name>.bak.XXXXXXXX.tmp` (only while a save
// is under way, created afresh under a random name, never through an existing name or symlink) and
// `<name>.damaged-N` / `<name>.bak.damaged-N` (damaged files kept aside by load(); never removed
// here), and `<name>.lock` (see lock()). Only damaged content is moved aside: a file that is not a
// regular file, or that cannot be read, is left where it is. A `<name>` that is a symlink stays
// one: save() replaces the file it leads to, and its temporary file lies beside that file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/save_lock.h"

namespace platform {

using StoredValues = std::map<std::string, std::int32_t>;

class FileSystem;

// Files above this are refused without being read, and save() never writes one: no real save
// comes near it.
inline constexpr std::uint64_t kMaxSaveFileBytes = 16 * 1024 * 1024;

struct LoadResult {
  enum class Kind {
    Fresh,      // no file: a first run
    Loaded,     // the save file was undamaged
    Recovered,  // the save file was damaged (and kept aside) or missing, and the backup loaded
    Reset,      // the save file was damaged, and no good backup: starting fresh
    // A file is not a regular file, or reading it kept failing: nothing was moved or written,
    // `values` are the backup's when that could be read, and this run must not save.
    Untouched,
  };
  Kind kind = Kind::Fresh;
  StoredValues values;
  std::string message;  // for the log; empty when there is nothing to say
  std::string reason;   // Untouched: why this run cannot save, short enough for the screen
};

struct LockResult {
  SaveLock::Outcome outcome = SaveLock::Outcome::Unavailable;
  std::string message;  // for the user or the log; empty when the lock was taken
};

struct SaveResult {
  bool ok = false;
  std::string message;  // what failed, for the log
  // The save's lock was lost (its folder deleted or swapped) and another game holds it now:
  // this run must not save again.
  bool lockLost = false;
};

class SaveFile {
 public:
  // `fs` must outlive this object; by default the real file system.
  explicit SaveFile(std::filesystem::path path);
  SaveFile(std::filesystem::path path, FileSystem& fs);

  // Takes `<name>.lock` for as long as this object lives, and then removes the temporary files a
  // game killed mid-save left behind. Call before load(); a game that gets
  // HeldElsewhere must not go on with this save, one that gets Unavailable may (saving will
  // most likely fail and say why).
  LockResult lock();
  LoadResult load();
  // Replaces the file with `values`, creating its folder if needed. On failure the previous file
  // is left as it was, except when only the final folder sync failed: then the new file is in
  // place but might not survive a power cut. Once lock() took the lock, a save first checks that
  // the lock file is still the one at its name, and takes it again where it is gone (its folder
  // deleted, say); when another game holds it now, the save fails with lockLost.
  SaveResult save(const StoredValues& values);

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path backupPath() const;
  std::filesystem::path lockPath() const;

 private:
  void removeStaleTempFiles();

  std::filesystem::path path_;
  FileSystem& fs_;
  std::optional<SaveLock> lock_;
};

}  // namespace platform
