#include "menus/home_control.h"

#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace menus {

void HomeControl::onStart() {
  auto& store = engine().store();
  bool fromGame = store.get(core::keys::kBack) == 1;
  Home.setShown(!fromGame);
  LevelsMenu.setShown(fromGame);
  BackBar.setShown(fromGame);
  // Consumed at once: the next start of the home scene opens on the home screen again.
  if (fromGame) store.set(core::keys::kBack, 0);
}

void HomeControl::onUpdate() {
  Music.setShown(engine().store().get(core::keys::kMusic) != 1);
  if (!engine().input().keyWentDown(engine::Key::Back)) return;
  // As the back key does on a phone: an open dialog goes first, one press for each.
  for (auto it = Dialogs.rbegin(); it != Dialogs.rend(); ++it) {
    if (it->shownInScene()) {
      it->setShown(false);
      return;
    }
  }
  engine::log().info("Quit");
  engine().device().quit();
}

void HomeControl::describe(engine::TypeBuilder<HomeControl>& t) {
  t.field("Music", &HomeControl::Music)
      .field("Home", &HomeControl::Home)
      .field("LevelsMenu", &HomeControl::LevelsMenu)
      .field("BackBar", &HomeControl::BackBar)
      .field("Dialogs", &HomeControl::Dialogs);
}

}  // namespace menus
