#include "platform/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/errno_text.h"

namespace platform {

std::optional<SaveLock> SaveLock::take(const std::filesystem::path& lockFile, Outcome& outcome,
                                       std::string& message) {
  outcome = Outcome::Unavailable;
  std::error_code ec;
  if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path(), ec);
  if (ec) {
    message = "cannot create the folder of " + lockFile.string() + " (" + ec.message() + ")";
    return std::nullopt;
  }
  int fd;
  do {
    // O_NONBLOCK keeps a FIFO from stalling the open before the type check, and O_CLOEXEC keeps an
    // exec'd child from inheriting the descriptor and prolonging the lock.
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    message = "cannot open the lock file " + lockFile.string() + " (" + errnoText(errno) + ")";
    return std::nullopt;
  }
  // Owns fd from here on, so the failure returns below close it.
  SaveLock lock(fd);
  struct stat st {};
  if (::fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) {
    message = "the lock file " + lockFile.string() + " is not a regular file";
    return std::nullopt;
  }
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      outcome = Outcome::HeldElsewhere;
      message = lockFile.string() + " is locked by another game";
    } else {
      message = "cannot lock " + lockFile.string() + " (" + errnoText(err) + ")";
    }
    return std::nullopt;
  }
  outcome = Outcome::Taken;
  message.clear();
  return lock;
}

bool SaveLock::heldAt(const std::filesystem::path& lockFile) const {
  struct stat held {
  }, named{};
  if (fd_ < 0 || ::fstat(fd_, &held) < 0 || ::lstat(lockFile.c_str(), &named) < 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Leaves -1 behind, so the moved-from object's destructor does not close the descriptor and drop
// the lock.
SaveLock::SaveLock(SaveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
