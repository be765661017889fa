#pragma once
// A call from a widget event to a public operation of a component, as scene data names it:
// "GameControl.Level6OK" (the first GameControl in the scene) or
// "Panel6/Counter:GameControl.Increment" (the GameControl on that object).

#include <functional>
#include <string>
#include <vector>

#include "engine/handle.h"

namespace engine {

class Component;
using Operation = std::function<void(Component&)>;

struct Binding {
  std::string text;  // as written in the scene, for messages
  ComponentRef<Component> target;
  Operation operation;

  // Calls the operation unless its component has been destroyed.
  void invoke() const;
};

void invokeAll(const std::vector<Binding>& bindings);

}  // namespace engine
