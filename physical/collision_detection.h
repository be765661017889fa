#pragma once
// CollisionDetection: the contact rules of objects that meet in 3D trigger volumes. On each
// begin contact it applies the first rule that the two tags match: collect four "level20obj"
// items, merge "yellow" and "blue" into the green box, swap the wolf-and-sheep picture for the
// wolf, reveal the mouse, reveal the dog's dropping, or raise the controller's Collision.

#include <cstdint>

#include "engine/component.h"
#include "engine/registry.h"

namespace physical {

class CollisionDetection : public engine::Component {
 public:
  // "level20obj" items taken in since the count last reached four; each instance counts alone.
  std::int32_t count = 0;

  void onTriggerEnter3D(engine::Object& other) override;

  static void describe(engine::TypeBuilder<CollisionDetection>& type);
};

}  // namespace physical
