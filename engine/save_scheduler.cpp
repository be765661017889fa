#include "engine/save_scheduler.h"

#include <utility>

#include "engine/log.h"

namespace engine {

SaveScheduler::SaveScheduler(Store& store, platform::SaveFile file,
                             std::vector<std::string> progressKeys, SaveWorker::Mode mode)
    : store_(store), worker_(std::move(file), mode), progressKeys_(std::move(progressKeys)) {}

Store::Values SaveScheduler::progressOf(const Store& store) const {
  Store::Values v;
  for (const std::string& k : progressKeys_) v[k] = store.get(k);
  return v;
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
  readOnly_ = result.kind == platform::LoadResult::Kind::Untouched;
  store_.replaceAll(std::move(result.values));
  savedRevision_ = handedRevision_ = store_.revision();
  handedProgress_ = progressOf(store_);
}

void SaveScheduler::endOfFrame(double now, bool urgent) {
  collect();
  if (readOnly_ || store_.revision() == handedRevision_) return;
  bool throttled = now - lastAttempt_ < 1.0;
  bool wanted = urgent || progressOf(store_) != handedProgress_;
  // A failed save is retried no sooner than a second later, whatever asks for it.
  if (throttled && (!wanted || lastFailed_)) return;
  lastAttempt_ = now;
  handOver();
}

bool SaveScheduler::flush() {
  if (readOnly_) return true;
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
  handedProgress_ = progressOf(store_);
  ++handedOver_;
  worker_.submit(store_.values(), handedRevision_);
  collect();
}

void SaveScheduler::collect() {
  for (auto& done : worker_.takeFinished()) {
    lastFailed_ = !done.result.ok;
    if (done.result.ok) {
      ++saves_;
      savedRevision_ = done.revision;
      continue;
    }
    log().error("Could not save progress to {}: {}; will retry", file().path().string(),
                done.result.message);
    // Unless newer values are on their way already, what failed is handed over again once the
    // throttle allows.
    if (done.revision == handedRevision_) handedRevision_ = savedRevision_;
  }
}

}  // namespace engine
