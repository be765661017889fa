#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

namespace {

// A descriptor this file opened for its own use, closed however the function leaves.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// An empty parent means the current folder: a bare file name lives there.
const char* dirName(const std::filesystem::path& dir) {
  return dir.empty() ? "." : dir.c_str();
}

int fsyncRetrying(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? errno : 0;
}

int openRetrying(const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int PosixFileSystem::createDirectories(const std::filesystem::path& dir) {
  if (dir.empty()) return 0;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return ec.value();
}

int PosixFileSystem::openForWrite(const std::filesystem::path& file, int& fd) {
  fd = openRetrying(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? errno : 0;
}

int PosixFileSystem::write(int fd, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  written = static_cast<std::size_t>(n);
  return 0;
}

int PosixFileSystem::fsync(int fd) {
  return fsyncRetrying(fd);
}

int PosixFileSystem::close(int fd) {
  // On Linux the descriptor is released even when close reports EINTR, so retrying could close
  // a descriptor another thread has just been given; the data was already synced by then.
  if (::close(fd) < 0 && errno != EINTR) return errno;
  return 0;
}

int PosixFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) < 0 ? errno : 0;
}

int PosixFileSystem::remove(const std::filesystem::path& file) {
  return ::unlink(file.c_str()) < 0 ? errno : 0;
}

int PosixFileSystem::fsyncDirectory(const std::filesystem::path& dir) {
  OwnedFd fd(openRetrying(dirName(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  // Not through the virtual fsync: the folder sync is one step, whatever a subclass does.
  return fsyncRetrying(fd.get());
}

int PosixFileSystem::fileSize(const std::filesystem::path& file, std::uint64_t& size) {
  struct stat st {};
  if (::stat(file.c_str(), &st) < 0) return errno;
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int PosixFileSystem::readFile(const std::filesystem::path& file, std::size_t maxBytes,
                              std::string& out) {
  out.clear();
  OwnedFd fd(openRetrying(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  // Reads by chunks up to one byte past the cap rather than trusting the size, which can change
  // between a stat and the reads.
  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t have = 0;
  for (;;) {
    std::size_t room = maxBytes - have;
    std::size_t want = room < kChunk ? room + 1 : kChunk;
    out.resize(have + want);
    ssize_t n = ::read(fd.get(), out.data() + have, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      out.clear();
      return err;
    }
    have += static_cast<std::size_t>(n);
    if (have > maxBytes) {
      out.clear();
      return EFBIG;
    }
    if (n == 0) break;
  }
  out.resize(have);
  return 0;
}

bool PosixFileSystem::exists(const std::filesystem::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0;
}

FileSystem& realFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace platform
