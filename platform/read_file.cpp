#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/owned_fd.h"

namespace platform {

namespace {

FileRead failed(int err) {
  return {err == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed, err};
}

}  // namespace

FileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                         std::string& bytes) {
  bytes.clear();
  int raw;
  do {
    raw = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) return failed(errno);
  OwnedFd fd(raw);
  // Checked on the open descriptor, so the file cannot be swapped between the check and the
  // reads.
  struct stat st {};
  if (::fstat(fd.get(), &st) < 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return {FileRead::Status::NotRegular, 0};
  // Reads by chunks up to one byte past the cap rather than trusting the size, which can change
  // between the stat and the reads.
  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t have = 0;
  for (;;) {
    std::size_t room = maxBytes - have;
    std::size_t want = room < kChunk ? room + 1 : kChunk;
    bytes.resize(have + want);
    ssize_t n = ::read(fd.get(), bytes.data() + have, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      bytes.clear();
      return {FileRead::Status::Failed, err};
    }
    have += static_cast<std::size_t>(n);
    if (have > maxBytes) {
      bytes.clear();
      return {FileRead::Status::TooLarge, 0};
    }
    if (n == 0) break;
  }
  bytes.resize(have);
  return {};
}

std::string describe(const FileRead& read, std::size_t maxBytes) {
  switch (read.status) {
    case FileRead::Status::Ok:
      return {};
    case FileRead::Status::NotRegular:
      return "is not a regular file";
    case FileRead::Status::TooLarge:
      return "is too large (over " + std::to_string(maxBytes) + " bytes)";
    case FileRead::Status::Missing:
    case FileRead::Status::Failed:
      break;
  }
  return "cannot be read (" + std::system_category().message(read.error) + ")";
}

}  // namespace platform
