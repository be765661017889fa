/*
 * Runs bindings in list order, skipping one whose component has been destroyed.
 */
#include "engine/binding.h"

#include "engine/component.h"

namespace engine {

void Binding::invoke() const {
  if (auto* c = target.get()) operation(*c);
}

void invokeAll(const std::vector<Binding>& bindings) {
  for (const auto& b : bindings) b.invoke();
}

}  // namespace engine
