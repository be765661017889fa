/*
 * Enters the menus' component types in the registry the caller passes in, each under a string
 * equal to its class name; a further component needs its own define line here.
 */
#include "menus/register.h"

#include "engine/registry.h"
#include "menus/home_control.h"
#include "menus/level_select_page.h"
#include "menus/manage_scene.h"
#include "menus/menu_script.h"
#include "menus/settings.h"
#include "menus/show_hide.h"

namespace menus {

void registerTypes(engine::Registry& registry) {
  registry.define<HomeControl>("HomeControl");
  registry.define<MenuScript>("MenuScript");
  registry.define<LevelSelectPage>("LevelSelectPage");
  registry.define<ManageScene>("ManageScene");
  registry.define<Settings>("Settings");
  registry.define<ShowHide>("ShowHide");
}

}  // namespace menus
