#include "app/register_types.h"

#include "ads/register.h"
#include "core/register.h"
#include "engine/register.h"
#include "menus/register.h"
#include "physical/register.h"
#include "puzzles/register.h"
#include "tips/register.h"

namespace app {

void registerAllTypes(engine::Registry& registry) {
  engine::registerTypes(registry);
  core::registerTypes(registry);  // before the game's folders: they extend GameControl
  puzzles::registerTypes(registry);
  physical::registerTypes(registry);
  tips::registerTypes(registry);
  ads::registerTypes(registry);
  menus::registerTypes(registry);
}

}  // namespace app
