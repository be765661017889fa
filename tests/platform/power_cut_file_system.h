#pragma once
// A file system that can lose its power, modelled as SQLite's crash tests model one: what was
// written but not synced may be lost or torn, and names created, renamed or removed since the
// folder was last synced may each be kept or lost. After the cut every call fails, as on a dead
// machine; afterCut() gives what the disk holds when the power comes back.
//
// The model allows more than a real file system would (any subset of the folder's pending
// changes, in order), so a save that survives it survives ext4 and its kin.

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "memory_file_system.h"

namespace savetest {

class PowerCutFileSystem : public MemoryFileSystem {
 public:
  using Files = std::map<Path, std::string>;

  // Starts from `durable`, every byte of it on the disk; the power goes after `cutAfter` calls
  // that change something (writes, syncs, creates, links, renames, removes, closes), or never.
  PowerCutFileSystem(const Files& durable, std::optional<int> cutAfter, std::uint32_t seed)
      : cutAfter_(cutAfter), random_(seed) {
    for (const auto& [name, bytes] : durable) {
      auto data = std::make_shared<std::string>(bytes);
      files[name] = data;
      synced_[data.get()] = bytes;
    }
    syncedNames_ = files;
  }

  // Makes `alias` a second name of the file `name`, as the disk already holds it.
  void shareDurably(const Path& name, const Path& alias) {
    files[alias] = files[name];
    syncedNames_[alias] = files[name];
  }

  bool cut() const { return afterCut_.has_value(); }
  // How many calls so far changed something.
  int changes() const { return changes_; }
  // What the disk holds after the cut; the files as they stand if the power never went.
  Files afterCut() const {
    if (afterCut_) return *afterCut_;
    Files now;
    for (const auto& [name, data] : files) now[name] = *data;
    return now;
  }

  int createNew(const Path& file, int& fd) override {
    if (dead()) return EIO;
    int err = MemoryFileSystem::createNew(file, fd);
    if (!err) {
      synced_[files[file].get()] = "";
      pending_.push_back({NameChange::Set, file, {}, files[file]});
    }
    return changed(err);
  }
  int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    if (dead()) return EIO;
    return changed(MemoryFileSystem::write(fd, data, size, written));
  }
  int fsync(int fd) override {
    if (dead()) return EIO;
    auto it = open_.find(fd);
    if (it != open_.end()) synced_[it->second.get()] = *it->second;
    return changed(MemoryFileSystem::fsync(fd));
  }
  int close(int fd) override {
    if (dead()) {
      open_.erase(fd);  // the descriptor goes whatever happens
      return EIO;
    }
    return changed(MemoryFileSystem::close(fd));
  }
  int rename(const Path& from, const Path& to) override {
    if (dead()) return EIO;
    // Two names of one file: the rename changes nothing, so nothing is pending.
    const bool moves = !files.count(from) || !files.count(to) || files[from] != files[to];
    int err = MemoryFileSystem::rename(from, to);
    if (!err && moves) pending_.push_back({NameChange::Move, to, from, files[to]});
    return changed(err);
  }
  int link(const Path& from, const Path& to) override {
    if (dead()) return EIO;
    int err = MemoryFileSystem::link(from, to);
    if (!err) pending_.push_back({NameChange::Set, to, {}, files[to]});
    return changed(err);
  }
  int remove(const Path& file) override {
    if (dead()) return EIO;
    int err = MemoryFileSystem::remove(file);
    if (!err) pending_.push_back({NameChange::Drop, file, {}, nullptr});
    return changed(err);
  }
  int fsyncDirectory(const Path& dir) override {
    if (dead()) return EIO;
    syncedNames_ = files;
    pending_.clear();
    return changed(MemoryFileSystem::fsyncDirectory(dir));
  }
  int fileInfo(const Path& file, platform::FileInfo& info) override {
    if (dead()) return EIO;
    return MemoryFileSystem::fileInfo(file, info);
  }
  platform::FileRead readFile(const Path& file, std::size_t maxBytes, std::string& out) override {
    if (dead()) return {platform::FileRead::Status::Failed, EIO};
    return MemoryFileSystem::readFile(file, maxBytes, out);
  }

 private:
  struct NameChange {
    enum Kind { Set, Move, Drop } kind;
    Path name;
    Path from;  // for Move
    std::shared_ptr<std::string> data;
  };

  bool dead() const { return afterCut_.has_value(); }

  int changed(int result) {
    ++changes_;
    if (cutAfter_ && changes_ >= *cutAfter_ && !afterCut_) powerCut();
    return result;
  }

  // The folder as last synced, then each later change kept or lost by a coin; each file's data
  // as last synced, then a random prefix of what was written since, its last byte maybe garbled.
  void powerCut() {
    std::map<Path, std::shared_ptr<std::string>> names = syncedNames_;
    for (const NameChange& c : pending_) {
      if (!coin()) continue;
      if (c.kind == NameChange::Set) names[c.name] = c.data;
      if (c.kind == NameChange::Drop) names.erase(c.name);
      if (c.kind == NameChange::Move) {
        auto it = names.find(c.from);
        if (it == names.end() || it->second != c.data) continue;  // its source never got there
        names.erase(it);
        names[c.name] = c.data;
      }
    }
    Files disk;
    for (const auto& [name, data] : names) {
      std::string bytes = synced_[data.get()];
      const std::string& now = *data;
      if (now.size() > bytes.size() && now.compare(0, bytes.size(), bytes) == 0) {
        std::uniform_int_distribution<std::size_t> kept(0, now.size() - bytes.size());
        std::size_t n = kept(random_);
        bytes = now.substr(0, bytes.size() + n);
        if (n > 0 && coin()) bytes.back() = static_cast<char>(random_());
      }
      disk[name] = bytes;
    }
    afterCut_ = std::move(disk);
  }

  bool coin() { return random_() & 1u; }

  std::optional<int> cutAfter_;
  int changes_ = 0;
  std::mt19937 random_;
  std::map<const std::string*, std::string> synced_;
  std::map<Path, std::shared_ptr<std::string>> syncedNames_;
  std::vector<NameChange> pending_;
  std::optional<Files> afterCut_;
};

}  // namespace savetest
