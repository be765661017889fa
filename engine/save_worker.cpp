/*
 * Carries each snapshot from submit() to a result in finished_, either inside submit() itself or
 * through pending_ and the loop in run(). The mutex guards the flags, pending_ and finished_, but
 * is not held while a save writes; busy_ stands for the snapshot that has left pending_ and has no
 * result yet.
 */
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

void SaveWorker::submit(platform::StoredValues values, std::uint64_t revision) {
  Snapshot snapshot{std::move(values), revision};
  if (mode_ == Mode::Inline) {
    Finished done = save(snapshot);
    std::lock_guard lock(mutex_);
    submitted_ = true;
    finished_.push_back(std::move(done));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    submitted_ = true;
    pending_ = std::move(snapshot);
  }
  wake_.notify_one();
}

std::vector<SaveWorker::Finished> SaveWorker::takeFinished() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

void SaveWorker::wait() {
  std::unique_lock lock(mutex_);
  // An empty pending_ is not enough, because run() clears it before saving; and a snapshot
  // submitted during that save keeps the wait going for another round.
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

SaveWorker::Finished SaveWorker::save(const Snapshot& snapshot) {
  return {snapshot.revision, file_.save(snapshot.values)};
}

void SaveWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    // A pending snapshot is saved even when stopping: that is the one quitting waits for.
    if (!pending_) return;
    Snapshot next = std::move(*pending_);
    pending_.reset();
    busy_ = true;
    lock.unlock();
    Finished done = save(next);
    lock.lock();
    busy_ = false;
    finished_.push_back(std::move(done));
    idle_.notify_all();
  }
}

}  // namespace engine
