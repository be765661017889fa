#include "menus/manage_scene.h"

#include "core/store_keys.h"
#include "engine/engine.h"

namespace menus {

// The load waits for the end of the frame, so "back" is stored before the home scene starts.
void ManageScene::BackButton() {
  engine().requestSceneLoad("Home");
  engine().store().set(core::keys::kBack, 1);
}

void ManageScene::describe(engine::TypeBuilder<ManageScene>& t) {
  t.op("BackButton", &ManageScene::BackButton);
}

}  // namespace menus
