#pragma once
// The few file operations the save file needs, behind an interface so that tests can make any
// single step of a save fail (or write short) and check what is left on disk.
//
// Every operation returns 0 on success or an errno value; nothing throws. A descriptor returned
// by createNew must be given back to close() exactly once, whatever close() returns.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/read_file.h"

namespace platform {

struct FileInfo {
  std::uint64_t size = 0;
  bool regular = false;  // false for a folder, FIFO, socket or device
  // Equal for two names of one file (hard links), different for two files that both exist.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool sameFileAs(const FileInfo& other) const {
    return device == other.device && inode == other.inode;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int createDirectories(const std::filesystem::path& dir) = 0;
  // Creates the file for writing; EEXIST if anything, a symlink included, has that name already,
  // so a planted link can never redirect the write.
  virtual int createNew(const std::filesystem::path& file, int& fd) = 0;
  // One write call: may write fewer than `size` bytes, reported in `written`.
  virtual int write(int fd, const char* data, std::size_t size, std::size_t& written) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  // Atomically replaces `to` if it exists. When both already name the same file, nothing
  // changes and `from` stays (as POSIX has it).
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Gives the file that `from` leads to (symlinks followed) the second name `to`, sharing its
  // bytes; EEXIST if anything, a symlink included, has that name already. A file system without
  // hard links fails with EPERM, ENOTSUP or the like.
  virtual int link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual int remove(const std::filesystem::path& file) = 0;
  virtual int fsyncDirectory(const std::filesystem::path& dir) = 0;
  // What the name leads to (symlinks followed); ENOENT when nothing is there.
  virtual int fileInfo(const std::filesystem::path& file, FileInfo& info) = 0;
  // As readRegularFile: never blocks, refuses what is not a regular file, caps the size.
  virtual FileRead readFile(const std::filesystem::path& file, std::size_t maxBytes,
                            std::string& out) = 0;
  // False also when it cannot be told, e.g. a folder on the way cannot be searched.
  virtual bool exists(const std::filesystem::path& file) = 0;
  // The name `file` leads to once every symlink of its last step is followed (a relative link
  // read from the link's folder); `file` itself when it is no link or nothing is there. A
  // dangling link leads to its target's name. ELOOP after 40 links. By default there are no
  // links.
  virtual int resolveLinks(const std::filesystem::path& file, std::filesystem::path& target) {
    target = file;
    return 0;
  }
};

// The real thing, over POSIX calls.
class PosixFileSystem : public FileSystem {
 public:
  int createDirectories(const std::filesystem::path& dir) override;
  int createNew(const std::filesystem::path& file, int& fd) override;
  int write(int fd, const char* data, std::size_t size, std::size_t& written) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int link(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int remove(const std::filesystem::path& file) override;
  int fsyncDirectory(const std::filesystem::path& dir) override;
  int fileInfo(const std::filesystem::path& file, FileInfo& info) override;
  FileRead readFile(const std::filesystem::path& file, std::size_t maxBytes,
                    std::string& out) override;
  bool exists(const std::filesystem::path& file) override;
  int resolveLinks(const std::filesystem::path& file, std::filesystem::path& target) override;
};

// The process-wide real file system.
FileSystem& realFileSystem();

}  // namespace platform
