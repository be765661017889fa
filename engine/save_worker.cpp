#include "engine/save_worker.h"

#include <cassert>
#include <utility>

namespace engine {

SaveWorker::SaveWorker(platform::SaveFile file, Mode mode) : file_(std::move(file)), mode_(mode) {
  if (mode_ == Mode::Thread) thread_ = std::thread([this] { run(); });
}

SaveWorker::~SaveWorker() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, since a change between run()'s test and its sleep would lose the
    // notification and leave join() hanging.
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

platform::LoadResult SaveWorker::load() {
  // The worker touches the file only once something was submitted; the lock orders this read
  // before its first save.
  std::lock_guard lock(mutex_);
  assert(!submitted_ && "load the save file before the first save");
  return file_.load();
}

void SaveWorker::submit(const platform::StoredValues& values, std::uint64_t revision) {
  if (mode_ == Mode::Inline) {
    Finished done{revision, file_.save(values)};
    std::lock_guard lock(mutex_);
    submitted_ = true;
    finished_.push_back(std::move(done));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    submitted_ = true;
    pending_ = values;
    pendingRevision_ = revision;
    hasPending_ = true;
  }
  wake_.notify_one();
}

void SaveWorker::takeFinished(std::vector<Finished>& out) {
  out.clear();
  std::lock_guard lock(mutex_);
  out.swap(finished_);
}

void SaveWorker::wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !hasPending_ && !busy_; });
}

void SaveWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return hasPending_ || stopping_; });
    // A pending snapshot is saved even when stopping: that is the one quitting waits for.
    if (!hasPending_) return;
    // What was written last becomes the buffer the next snapshot is copied into.
    std::swap(pending_, writing_);
    const std::uint64_t revision = pendingRevision_;
    hasPending_ = false;
    busy_ = true;
    lock.unlock();
    platform::SaveResult result = file_.save(writing_);
    lock.lock();
    busy_ = false;
    finished_.push_back({revision, std::move(result)});
    idle_.notify_all();
  }
}

}  // namespace engine
