/*
 * Reaches the scene and engine through the owning object, so attach must come first.
 */
#include "engine/component.h"

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

Scene& Component::scene() const {
  return object_->scene();
}
Engine& Component::engine() const {
  return object_->scene().engine();
}

}  // namespace engine
