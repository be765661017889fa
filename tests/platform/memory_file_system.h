#pragma once
// A file system held in memory, with the semantics the save file relies on (exclusive create,
// rename replacing atomically, hard links, size caps on reads), for fuzzers that must not touch the
// disk and for the power-cut model built on top of it. Files only: folders always exist.

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace savetest {

class MemoryFileSystem : public platform::FileSystem {
 public:
  using Path = std::filesystem::path;
  // The names and the contents behind them; names share one only through link().
  std::map<Path, std::shared_ptr<std::string>> files;

  int createDirectories(const Path&) override { return 0; }
  int createNew(const Path& file, int& fd) override {
    if (files.count(file)) return EEXIST;
    auto data = std::make_shared<std::string>();
    files[file] = data;
    fd = nextFd_++;
    open_[fd] = data;
    return 0;
  }
  int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    auto it = open_.find(fd);
    if (it == open_.end()) return EBADF;
    it->second->append(data, size);
    written = size;
    return 0;
  }
  int fsync(int fd) override { return open_.count(fd) ? 0 : EBADF; }
  int close(int fd) override { return open_.erase(fd) ? 0 : EBADF; }
  int rename(const Path& from, const Path& to) override {
    auto it = files.find(from);
    if (it == files.end()) return ENOENT;
    auto target = files.find(to);
    if (target != files.end() && target->second == it->second) return 0;  // as POSIX does
    auto data = it->second;
    files.erase(it);
    files[to] = data;
    return 0;
  }
  int link(const Path& from, const Path& to) override {
    auto it = files.find(from);
    if (it == files.end()) return ENOENT;
    if (files.count(to)) return EEXIST;
    files[to] = it->second;
    return 0;
  }
  int remove(const Path& file) override { return files.erase(file) ? 0 : ENOENT; }
  int fsyncDirectory(const Path&) override { return 0; }
  int fileInfo(const Path& file, platform::FileInfo& info) override {
    auto it = files.find(file);
    if (it == files.end()) return ENOENT;
    info = {it->second->size(), true, 0, reinterpret_cast<std::uintptr_t>(it->second.get())};
    return 0;
  }
  platform::FileRead readFile(const Path& file, std::size_t maxBytes, std::string& out) override {
    out.clear();
    auto it = files.find(file);
    if (it == files.end()) return {platform::FileRead::Status::Missing, ENOENT};
    if (it->second->size() > maxBytes) return {platform::FileRead::Status::TooLarge, 0};
    out = *it->second;
    return {};
  }
  bool exists(const Path& file) override { return files.count(file) > 0; }

 protected:
  std::map<int, std::shared_ptr<std::string>> open_;
  int nextFd_ = 3;
};

}  // namespace savetest
