#include "core/level_control.h"

#include "core/game_control.h"
#include "core/level_range.h"
#include "core/number_text.h"
#include "core/saturating.h"
#include "core/store_keys.h"
#include "engine/engine.h"

namespace core {

void LevelControl::onStart() {
  level = std::min(levelInRange(engine().store().get(keys::kLevel), 0), lastLevel());
  // The panel switch turns a stored 0 into level 1; label after it, so a first start reads
  // "No.1" and not "No.0" above the first level.
  ManageLevels(1);
  levelText.set(levelLabel(level));
  startGrant();
}

// The one-time start grant. It writes the lower-case "tipsleft", which nothing reads, from the
// scene value of the copy; the tips the player starts with come from the tips component's
// first-run grant, which runs in its creation step and so always before this start step.
void LevelControl::startGrant() {
  auto& store = engine().store();
  if (store.get(keys::kKeyGiven) == 1) return;
  store.set(keys::kTipsLeftGrant, saturatingAdd(tipsLeft, 3));
  store.set(keys::kKeyGiven, 1);
}

void LevelControl::onUpdate() {
  tipsLeft = engine().store().get(keys::kTipsLeft);
}

void LevelControl::ManageLevels(std::int32_t first) {
  for (std::int32_t i = std::max(first, 0); i <= lastLevel(); ++i) {
    if (level == 0) level = 1;
    Levels[i].setShown(i == level);
  }
}

// Steps shared by next and Pass once they have decided to move: hide the success panel, clear
// the verdict and what the old level left on the controller, label and show the new level.
void LevelControl::moveTo(std::int32_t newLevel) {
  level = newLevel;
  if (auto* gc = GameControl::instance.get()) {
    gc->TruePanel.setShown(false);
    gc->clearVerdict();
    gc->clearLevelState();
  }
  levelText.set(levelLabel(level));
  ManageLevels(1);
}

void LevelControl::next() {
  auto* gc = GameControl::instance.get();
  if (gc) gc->Collision = false;
  if (level >= lastLevel()) return;
  moveTo(level + 1);
  auto& store = engine().store();
  highestLevel = store.get(keys::kHighestLevel);
  store.set(keys::kLevel, level);
  if (level % 10 == 0) {
    // From the store, not the frame's copy: a tip granted earlier in this frame must count.
    tipsLeft = saturatingAdd(store.get(keys::kTipsLeft), 1);
    store.set(keys::kTipsLeft, tipsLeft);
  }
  if (level >= highestLevel) store.set(keys::kHighestLevel, level);
}

void LevelControl::Pass() {
  auto* gc = GameControl::instance.get();
  if (gc) gc->Collision = false;
  auto& store = engine().store();
  // From the store, not the frame's copy: a tip granted earlier in this frame must count.
  tipsLeft = store.get(keys::kTipsLeft);
  if (tipsLeft < kSkipCost) {
    insufficient.setShown(true);
    return;
  }
  if (level >= lastLevel()) {
    PassedAll.setShown(true);
    return;
  }
  moveTo(level + 1);
  store.set(keys::kLevel, level);
  tipsLeft -= kSkipCost;
  store.set(keys::kTipsLeft, tipsLeft);
  highestLevel = store.get(keys::kHighestLevel);
  if (level >= highestLevel) store.set(keys::kHighestLevel, level);
}

void LevelControl::describe(engine::TypeBuilder<LevelControl>& t) {
  t.field("Levels", &LevelControl::Levels)
      .field("levelText", &LevelControl::levelText)
      .field("tipsLeft", &LevelControl::tipsLeft)
      .field("highestLevel", &LevelControl::highestLevel)
      .field("insufficient", &LevelControl::insufficient)
      .field("PassedAll", &LevelControl::PassedAll)
      .op("next", &LevelControl::next)
      .op("Pass", &LevelControl::Pass);
}

}  // namespace core
