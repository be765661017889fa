#include "menus/menu_script.h"

#include <functional>
#include <string>

#include "core/level_range.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace menus {

namespace {
// An index past an array's end is skipped: a short array is an authoring fault, not a crash.
void setShownAt(const std::vector<engine::ObjectRef>& list, std::int32_t i, bool shown) {
  if (i >= 0 && static_cast<std::size_t>(i) < list.size()) list[i].setShown(shown);
}
}  // namespace

// Entry i loses its lock and gets its tick once the highest level reached is i + 2 or more.
void MenuScript::onStart() {
  std::int32_t h = engine().store().get(core::keys::kHighestLevel);
  highestLevel = h;
  for (std::int32_t i = core::levelInRange(h, 0) - 2; i >= 0; --i) {
    setShownAt(levelLock, i, false);
    setShownAt(checkBox, i, true);
  }
}

void MenuScript::Level(std::int32_t n) {
  // The scene change waits for the end of the frame, so the stored level is in place before
  // the game scene starts.
  engine().store().set(core::keys::kLevel, n);
  engine().requestSceneLoad("Game Scene");
  if (highestLevel <= n) highestLevel = n;
}

void MenuScript::onUpdate() {
  auto& store = engine().store();
  store.set(core::keys::kHighestLevel, highestLevel);
  highestLevel = store.get(core::keys::kHighestLevel);
  engine::log().trace("{}", highestLevel);
}

void MenuScript::describe(engine::TypeBuilder<MenuScript>& t) {
  t.field("levelLock", &MenuScript::levelLock)
      .field("checkBox", &MenuScript::checkBox)
      .field("highestLevel", &MenuScript::highestLevel);
  for (std::int32_t n = 1; n <= kLevels; ++n)
    t.op("Level" + std::to_string(n),
         std::function<void(MenuScript&)>([n](MenuScript& m) { m.Level(n); }));
}

}  // namespace menus
