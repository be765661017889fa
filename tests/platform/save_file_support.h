#pragma once
// Shared by the save file tests: a private temporary folder, raw file access, the documented file
// format written independently of the code under test, and a file system that records its calls
// and can make one of them fail.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/file_system.h"
#include "platform/save_file.h"

namespace savetest {

namespace fs = std::filesystem;

// What the system calls an errno value, as the save file's messages quote it.
inline std::string errnoText(int err) {
  return std::system_category().message(err);
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qm-save-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

  // Empties the folder, for tables that reuse one.
  void clear() const {
    for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
  }

 private:
  fs::path path_;
};

// The names in a folder, sorted.
inline std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir))
    out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

inline std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  return file.string() + std::string(suffix);
}

// The zlib CRC-32, bit by bit: slow and obviously right.
inline std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A file as the format describes it, around any payload.
inline std::string frame(std::string_view payload, int version = 1) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", crc32(payload));
  std::ostringstream out;
  out << "QMSAVE " << version << ' ' << payload.size() << ' ' << crc << '\n' << payload;
  return out.str();
}

enum class Op {
  CreateDirectories,
  CreateNew,
  Write,
  Fsync,
  Close,
  Rename,
  Link,
  Remove,
  FsyncDirectory,
  FileInfo,
  ReadFile,
  Exists,
};

struct Call {
  Op op;
  fs::path path;
};

// The real file system, with every call recorded. Calls to an operation in `broken` fail with
// `error`, without taking effect: always, or only the first `brokenCalls` of them. Call number
// `failAt` can be made to fail: with `error` and without taking effect (a close still releases the
// descriptor, as on Linux), or, for a write, by writing half and then failing the next write with
// `error` (a disk that fills mid-write), or by writing half and carrying on (a short write that is
// no failure).
class FaultFileSystem : public platform::PosixFileSystem {
 public:
  enum class Fault { Error, HalfThenError, HalfThenFine };

  std::vector<Call> calls;
  std::set<Op> broken;
  std::optional<int> brokenCalls;
  std::optional<std::size_t> failAt;
  Fault fault = Fault::Error;
  int error = EIO;

  int createDirectories(const fs::path& dir) override {
    if (failing(Op::CreateDirectories, dir)) return error;
    return PosixFileSystem::createDirectories(dir);
  }
  int createNew(const fs::path& file, int& fd) override {
    if (failing(Op::CreateNew, file)) return error;
    int err = PosixFileSystem::createNew(file, fd);
    if (!err) open_[fd] = file;
    return err;
  }
  int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    bool fail = failing(Op::Write, open_[fd]);
    if (failNextWrite_) {
      failNextWrite_ = false;
      return error;
    }
    if (!fail) return PosixFileSystem::write(fd, data, size, written);
    if (fault == Fault::Error) return error;
    failNextWrite_ = fault == Fault::HalfThenError;
    return PosixFileSystem::write(fd, data, size / 2, written);
  }
  int fsync(int fd) override {
    if (failing(Op::Fsync, open_[fd])) return error;
    return PosixFileSystem::fsync(fd);
  }
  int close(int fd) override {
    bool fail = failing(Op::Close, open_[fd]);
    open_.erase(fd);
    int err = PosixFileSystem::close(fd);
    return fail ? error : err;
  }
  int rename(const fs::path& from, const fs::path& to) override {
    if (failing(Op::Rename, from)) return error;
    return PosixFileSystem::rename(from, to);
  }
  int link(const fs::path& from, const fs::path& to) override {
    if (failing(Op::Link, to)) return error;
    return PosixFileSystem::link(from, to);
  }
  int remove(const fs::path& file) override {
    if (failing(Op::Remove, file)) return error;
    return PosixFileSystem::remove(file);
  }
  int fsyncDirectory(const fs::path& dir) override {
    if (failing(Op::FsyncDirectory, dir)) return error;
    return PosixFileSystem::fsyncDirectory(dir);
  }
  int fileInfo(const fs::path& file, platform::FileInfo& info) override {
    if (failing(Op::FileInfo, file)) return error;
    return PosixFileSystem::fileInfo(file, info);
  }
  platform::FileRead readFile(const fs::path& file, std::size_t maxBytes,
                              std::string& out) override {
    if (failing(Op::ReadFile, file)) return {platform::FileRead::Status::Failed, error};
    return PosixFileSystem::readFile(file, maxBytes, out);
  }
  bool exists(const fs::path& file) override {
    if (failing(Op::Exists, file)) return false;
    return PosixFileSystem::exists(file);
  }

  static const char* name(Op op) {
    switch (op) {
      case Op::CreateDirectories:
        return "createDirectories";
      case Op::CreateNew:
        return "createNew";
      case Op::Write:
        return "write";
      case Op::Fsync:
        return "fsync";
      case Op::Close:
        return "close";
      case Op::Rename:
        return "rename";
      case Op::Link:
        return "link";
      case Op::Remove:
        return "remove";
      case Op::FsyncDirectory:
        return "fsyncDirectory";
      case Op::FileInfo:
        return "fileInfo";
      case Op::ReadFile:
        return "readFile";
      case Op::Exists:
        return "exists";
    }
    return "?";
  }

  bool called(Op op, const fs::path& file) const {
    for (const Call& c : calls)
      if (c.op == op && c.path == file) return true;
    return false;
  }

 private:
  bool failing(Op op, const fs::path& file) {
    calls.push_back({op, file});
    if (failAt && *failAt == calls.size() - 1) return true;
    if (!broken.count(op)) return false;
    if (!brokenCalls) return true;
    return (*brokenCalls)-- > 0;
  }

  std::map<int, fs::path> open_;
  bool failNextWrite_ = false;
};

}  // namespace savetest
