#include "engine/save_scheduler.h"

#include <utility>

#include "engine/log.h"

namespace engine {

SaveScheduler::SaveScheduler(Store& store, platform::SaveFile file,
                             std::vector<std::string> progressKeys, SaveWorker::Mode mode)
    : store_(store),
      worker_(std::move(file), mode),
      progressKeys_(std::move(progressKeys)),
      handedProgress_(progressKeys_.size()) {}

bool SaveScheduler::progressChanged() const {
  for (std::size_t i = 0; i < progressKeys_.size(); ++i)
    if (store_.get(progressKeys_[i]) != handedProgress_[i]) return true;
  return false;
}

void SaveScheduler::rememberHandedProgress() {
  for (std::size_t i = 0; i < progressKeys_.size(); ++i)
    handedProgress_[i] = store_.get(progressKeys_[i]);
}

void SaveScheduler::load() {
  auto result = worker_.load();
  if (!result.message.empty()) {
    if (result.kind == platform::LoadResult::Kind::Loaded ||
        result.kind == platform::LoadResult::Kind::Fresh)
      log().info("{}", result.message);
    else
      log().warn("{}", result.message);
  }
  // The file says so once, in its message; from here on the run lives in memory.
  if (result.kind == platform::LoadResult::Kind::Untouched) {
    readOnly_ = true;
    setProblem(result.reason);
  }
  store_.replaceAll(std::move(result.values));
  savedRevision_ = handedRevision_ = store_.revision();
  rememberHandedProgress();
}

void SaveScheduler::endOfFrame(double now, bool urgent) {
  collect();
  if (readOnly_ || store_.revision() == handedRevision_) return;
  bool throttled = now - lastAttempt_ < 1.0;
  bool wanted = urgent || progressChanged();
  // A failed save is retried no sooner than a second later, whatever asks for it.
  if (throttled && (!wanted || lastFailed_)) return;
  lastAttempt_ = now;
  handOver();
}

void SaveScheduler::saveNothing(std::string reason) {
  readOnly_ = true;
  setProblem(reason);
}

void SaveScheduler::setProblem(const std::string& reason) {
  notice_ = reason.empty() ? std::string() : "Progress can't be saved: " + reason;
}

bool SaveScheduler::flush() {
  if (readOnly_) return !unsaved();
  collect();
  if (store_.revision() != handedRevision_) handOver();
  waitForSaves();
  return !unsaved();
}

void SaveScheduler::waitForSaves() {
  worker_.wait();
  collect();
}

void SaveScheduler::handOver() {
  handedRevision_ = store_.revision();
  rememberHandedProgress();
  ++handedOver_;
  worker_.submit(store_.values(), handedRevision_);
  collect();
}

void SaveScheduler::collect() {
  worker_.takeFinished(finished_);
  for (const auto& done : finished_) {
    const bool wasFailing = lastFailed_;
    lastFailed_ = !done.result.ok;
    if (done.result.ok) {
      ++saves_;
      savedRevision_ = done.revision;
      if (wasFailing && !readOnly_) {
        log().info("Progress is saved to {} again", file().path().string());
        notice_.clear();
      }
      continue;
    }
    if (readOnly_) continue;  // said already, when saving stopped
    setProblem(done.result.message);
    if (done.result.lockLost) {
      readOnly_ = true;
      log().error("Could not save progress to {}: {}; playing on without saving",
                  file().path().string(), done.result.message);
      continue;
    }
    // A disk that stays full fails every retry: the first failure says so, the rest are quiet.
    if (!wasFailing)
      log().error("Could not save progress to {}: {}; will retry every second",
                  file().path().string(), done.result.message);
    // Unless newer values are on their way already, what failed is handed over again once the
    // throttle allows.
    if (done.revision == handedRevision_) handedRevision_ = savedRevision_;
  }
}

}  // namespace engine
