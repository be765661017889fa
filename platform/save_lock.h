#pragma once
// One game per save: an exclusive flock on `<save>.lock`, held for as long as the SaveLock lives
// and released by the kernel if the process dies, so a crash never leaves a stale lock. The lock
// file itself stays behind (removing it would race with the next game taking it).
//
// Nothing here throws or logs.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class SaveLock {
 public:
  enum class Outcome {
    Taken,
    HeldElsewhere,  // another game holds it: this one must not start on the same save
    Unavailable,    // no lock could be made (a read-only folder, say); the game may go on
  };

  // Creates the folder if needed and tries once, without waiting. `message` says what happened
  // unless the lock was taken.
  static std::optional<SaveLock> take(const std::filesystem::path& lockFile, Outcome& outcome,
                                      std::string& message);

  // Whether the lock file this lock holds is still the one at `lockFile`: false once its folder
  // was deleted, moved or swapped for another, when a second game could take a lock of its own
  // at that name.
  bool heldAt(const std::filesystem::path& lockFile) const;

  SaveLock(SaveLock&& other) noexcept;
  SaveLock& operator=(SaveLock&& other) noexcept;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock();

 private:
  explicit SaveLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
