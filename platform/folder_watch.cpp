#include "platform/folder_watch.h"

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>

#include "platform/errno_text.h"
#include "platform/owned_fd.h"
#endif

namespace platform {

#if defined(__linux__)

namespace {

// Every way an editor's save shows in the folder. IN_MODIFY and IN_CREATE come while a save
// is still being written: seen early, they keep a reader waiting until it is done.
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                  IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_ONLYDIR;

class InotifyWatch final : public FolderWatch {
 public:
  InotifyWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

  bool open(std::string& error) {
    if (fd_.get() >= 0) return true;
    error = "cannot watch files: " + errnoText(errno);
    return false;
  }

  bool add(const std::filesystem::path& folder, std::string& error) {
    int wd = inotify_add_watch(fd_.get(), folder.c_str(), kEvents);
    if (wd < 0) {
      error = "cannot watch " + folder.string() + ": " + errnoText(errno);
      return false;
    }
    folders_[wd] = folder;
    return true;
  }

  std::vector<std::filesystem::path> takeChanges() override {
    std::vector<std::filesystem::path> changed;
    auto note = [&](const std::filesystem::path& p) {
      if (std::find(changed.begin(), changed.end(), p) == changed.end()) changed.push_back(p);
    };
    alignas(inotify_event) char buffer[16 * 1024];
    while (true) {
      ssize_t n = read(fd_.get(), buffer, sizeof buffer);
      if (n <= 0) break;  // EAGAIN: nothing more for now; EINTR: the rest on the next call
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        if (e->mask & IN_Q_OVERFLOW) {
          for (const auto& [wd, folder] : folders_) note(folder);
          continue;
        }
        auto it = folders_.find(e->wd);
        if (it == folders_.end()) continue;
        if (e->mask & IN_IGNORED) {  // the folder itself went away: nothing more will come
          note(it->second);
          folders_.erase(it);
        } else if (e->len > 0) {
          note(it->second / e->name);
        }
      }
    }
    return changed;
  }

 private:
  OwnedFd fd_;
  std::map<int, std::filesystem::path> folders_;  // by watch descriptor
};

}  // namespace

std::unique_ptr<FolderWatch> watchFolders(const std::vector<std::filesystem::path>& folders,
                                          std::string& error) {
  auto watch = std::make_unique<InotifyWatch>();
  if (!watch->open(error)) return nullptr;
  for (const auto& f : folders)
    if (!watch->add(f, error)) return nullptr;
  return watch;
}

#else

std::unique_ptr<FolderWatch> watchFolders(const std::vector<std::filesystem::path>&,
                                          std::string& error) {
  error = "watching files needs Linux's inotify, which this system has not";
  return nullptr;
}

#endif

}  // namespace platform
