/*
 * Fills the registry with the component types of six modules by calling each module's own
 * registration function, core before the others.
 */
#include "app/register_types.h"

#include "ads/register.h"
#include "core/register.h"
#include "menus/register.h"
#include "physical/register.h"
#include "puzzles/register.h"
#include "tips/register.h"

namespace app {

void registerAllTypes(engine::Registry& registry) {
  core::registerTypes(registry);  // first: the others extend GameControl
  puzzles::registerTypes(registry);
  physical::registerTypes(registry);
  tips::registerTypes(registry);
  ads::registerTypes(registry);
  menus::registerTypes(registry);
}

}  // namespace app
