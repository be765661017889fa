/*
 * Looks the store page up in the services on each call, falling back to one shared default.
 */
#include "menus/store_page.h"

#include "engine/engine.h"

namespace menus {

const StorePage& storePage(engine::Engine& engine) {
  static const StorePage defaults;
  const auto* provided = engine.services().find<StorePage>();
  return provided ? *provided : defaults;
}

}  // namespace menus
