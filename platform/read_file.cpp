#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
  // The stat's size is only a first guess at the buffer: the file can grow or shrink between the
  // stat and the reads, and the cap holds for what is read, not for what the stat said. One
  // read of the guessed size plus a byte takes a file that stayed as it was; the rest (a file
  // that grew, or one whose stat says 0) comes in chunks, read to the side so the buffer is not
  // grown ahead of data that may never come, up to one byte past the cap.
  auto readSome = [&](char* into, std::size_t want) {
    ssize_t n;
    do n = ::read(fd.get(), into, want);
    while (n < 0 && errno == EINTR);
    return n;
  };
  std::size_t guess = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  bytes.resize(std::min(guess, maxBytes) + 1);
  ssize_t n = readSome(bytes.data(), bytes.size());
  std::size_t have = n > 0 ? static_cast<std::size_t>(n) : 0;
  bytes.resize(have);
  std::array<char, 16 * 1024> chunk;
  while (n > 0 && have <= maxBytes) {
    n = readSome(chunk.data(), std::min(maxBytes - have + 1, chunk.size()));
    if (n > 0) {
      bytes.append(chunk.data(), static_cast<std::size_t>(n));
      have += static_cast<std::size_t>(n);
    }
  }
  if (n < 0) {
    int err = errno;
    bytes.clear();
    return {FileRead::Status::Failed, err};
  }
  if (have > maxBytes) {
    bytes.clear();
    return {FileRead::Status::TooLarge, 0};
  }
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
