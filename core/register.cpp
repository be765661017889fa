#include "core/register.h"

#include "core/audio_manager.h"
#include "core/game_control.h"
#include "core/level_control.h"

namespace core {

void registerTypes(engine::Registry& registry) {
  auto gc = registry.add<GameControl>("GameControl");
  GameControl::describe(gc);
  auto lc = registry.add<LevelControl>("LevelControl");
  LevelControl::describe(lc);
  auto am = registry.add<AudioManager>("AudioManager");
  AudioManager::describe(am);
}

}  // namespace core
