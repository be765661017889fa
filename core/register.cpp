/*
 * Defines the core component types in the registry, each under its class name, the form in which
 * binding texts name them.
 */
#include "core/register.h"

#include "core/audio_manager.h"
#include "core/game_control.h"
#include "core/level_control.h"
#include "core/level_label_tap.h"

namespace core {

void registerTypes(engine::Registry& registry) {
  registry.define<GameControl>("GameControl");
  registry.define<LevelControl>("LevelControl");
  registry.define<AudioManager>("AudioManager");
  registry.define<LevelLabelTap>("LevelLabelTap");
}

}  // namespace core
