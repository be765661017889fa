#include "engine/save_scheduler.h"

#include <array>
#include <utility>

#include "engine/log.h"

namespace engine {

namespace {

// The keys whose loss a player would notice as lost progress; a change to one is saved at the
// end of its frame. The settings and the navigation flag wait for the once-a-second save.
constexpr std::array<const char*, 7> kProgressKeys = {
    "level", "highestLevel", "tipsLeft", "firstTime", "keygiven", "PreviousDay", "PreviousDate"};

Store::Values progressOf(const Store& store) {
  Store::Values v;
  for (const char* k : kProgressKeys) v[k] = store.get(k);
  return v;
}

}  // namespace

SaveScheduler::SaveScheduler(Store& store, platform::SaveFile file)
    : store_(store), file_(std::move(file)) {}

void SaveScheduler::load() {
  auto result = file_.load();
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
  savedRevision_ = store_.revision();
  savedProgress_ = progressOf(store_);
}

bool SaveScheduler::progressChanged() const {
  return progressOf(store_) != savedProgress_;
}

void SaveScheduler::endOfFrame(double now, bool urgent) {
  if (readOnly_ || !unsaved()) return;
  bool throttled = now - lastAttempt_ < 1.0;
  bool wanted = urgent || progressChanged();
  // A failed save is retried no sooner than a second later, whatever asks for it.
  if (throttled && (!wanted || lastFailed_)) return;
  lastAttempt_ = now;
  lastFailed_ = !save();
}

bool SaveScheduler::flush() {
  return readOnly_ || !unsaved() || save();
}

bool SaveScheduler::save() {
  auto result = file_.save(store_.values());
  if (!result.ok) {
    log().error("Could not save progress to {}: {}; will retry", file_.path().string(),
                result.message);
    return false;
  }
  ++saves_;
  savedRevision_ = store_.revision();
  savedProgress_ = progressOf(store_);
  return true;
}

}  // namespace engine
