#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/owned_fd.h"

namespace platform {

namespace {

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

int PosixFileSystem::createNew(const std::filesystem::path& file, int& fd) {
  fd = openRetrying(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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

int PosixFileSystem::link(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) < 0 ? errno : 0;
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

int PosixFileSystem::fileInfo(const std::filesystem::path& file, FileInfo& info) {
  struct stat st {};
  if (::stat(file.c_str(), &st) < 0) return errno;
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.regular = S_ISREG(st.st_mode);
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
  return 0;
}

FileRead PosixFileSystem::readFile(const std::filesystem::path& file, std::size_t maxBytes,
                                   std::string& out) {
  return readRegularFile(file, maxBytes, out);
}

bool PosixFileSystem::exists(const std::filesystem::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0;
}

int PosixFileSystem::resolveLinks(const std::filesystem::path& file,
                                  std::filesystem::path& target) {
  constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path
  target = file;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) < 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::error_code ec;
    std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) return ec.value();
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return ELOOP;
}

FileSystem& realFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace platform
