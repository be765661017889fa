#include "engine/register.h"

#include "engine/on_screen_keyboard.h"
#include "engine/registry.h"

namespace engine {

void registerTypes(Registry& registry) {
  registry.define<OnScreenKeyboard>("OnScreenKeyboard");
}

}  // namespace engine
