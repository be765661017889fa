#include "menus/register.h"

#include "engine/registry.h"
#include "menus/home_control.h"
#include "menus/manage_scene.h"
#include "menus/menu_script.h"
#include "menus/settings.h"
#include "menus/show_hide.h"

namespace menus {

void registerTypes(engine::Registry& registry) {
  auto home = registry.add<HomeControl>("HomeControl");
  HomeControl::describe(home);
  auto menu = registry.add<MenuScript>("MenuScript");
  MenuScript::describe(menu);
  auto back = registry.add<ManageScene>("ManageScene");
  ManageScene::describe(back);
  auto settings = registry.add<Settings>("Settings");
  Settings::describe(settings);
  auto showHide = registry.add<ShowHide>("ShowHide");
  ShowHide::describe(showHide);
}

}  // namespace menus
