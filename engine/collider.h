#pragma once
// A collider as scene data declares it. The physics system turns it into a Box2D body; the
// pointer's hit-testing for drags uses its shape directly. How bodies follow their objects and
// when contacts begin: engine/physics_system.h. As in Box2D, two 2D colliders meet only if at
// least one of them is dynamic; 3D colliders meet whatever their body type.

#include "engine/math.h"

namespace engine {

enum class ColliderShape { Box, Circle };
enum class BodyType { Static, Kinematic, Dynamic };

struct Collider {
  ColliderShape shape = ColliderShape::Box;
  Vec2 size{100, 100};  // canvas units; a circle's diameter is size.x
  bool trigger = false;
  BodyType body = BodyType::Static;
  // 3D colliders take part only in the engine's box-overlap trigger contacts, not in Box2D.
  bool is3D = false;
  float depth = 100;  // extent along z of a 3D box
  // Canvas units the pointer may land outside the shape, on every side, and still pick the piece
  // up. It widens the finger's reach only: contacts keep the shape's own size.
  float hitPadding = 0;

  bool contains(Vec3 center, Vec2 scale, Vec2 point) const;
  // Whether a press at the point picks the piece up: the shape grown by `hitPadding`.
  bool takesPress(Vec3 center, Vec2 scale, Vec2 point) const;
};

}  // namespace engine
