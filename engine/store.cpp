/*
 * Looks up and writes integers by key, with a revision count that changes move on.
 */
#include "engine/store.h"

namespace engine {

std::int32_t Store::get(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void Store::set(const std::string& key, std::int32_t value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  // A new key counts as changed, even with value 0.
  if (!inserted && it->second == value) return;
  it->second = value;
  ++revision_;
}

void Store::replaceAll(Values values) {
  values_ = std::move(values);
  ++revision_;
}

}  // namespace engine
