#pragma once
// The Box2D world of one scene: one body for every object that carries a 2D collider, kept in
// line with the scene by sync() and advanced by step(). Box2D is included by the source file
// only; nothing outside the engine's physics sees it.
//
// How the scene and the bodies meet:
//   - A body is enabled while its object is shown in the scene, is not being destroyed, and has
//     a finite position and size within range (kMaxCanvasExtent); otherwise it takes no part.
//     Objects that were never shown have no body yet.
//   - A position set on the object (by a component, a drag, the loader) moves the body there
//     before the step, whatever the body type. After the step the position of a dynamic body
//     that Box2D moved is written back to the object; z is never touched.
//   - Bodies keep a fixed rotation and axis-aligned shapes, as the pointer's hit-test treats
//     colliders; the world has no gravity: the canvas is seen from above.
//   - Box2D's own rule holds: two bodies meet only if at least one of them is dynamic.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/handle.h"

namespace engine {

class Object;

// Box2D works in metres; 100 canvas units make one.
inline constexpr float kUnitsPerMetre = 100;
// Positions and sizes beyond this many canvas units from the origin switch a body off: Box2D's
// broad phase does not survive infinities.
inline constexpr float kMaxCanvasExtent = 1e6f;

// A begin contact found during a step.
struct ContactEvent {
  ObjectRef a, b;
  bool trigger = false;  // at least one of the two colliders is a trigger
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Brings the bodies in line with `objects`: every object that carries a 2D collider and is
  // shown in the scene and not being destroyed, in scene order. A body is made when its object
  // is first listed; the bodies of objects not listed are switched off, or destroyed with their
  // object or collider. The pointers are used during this call only.
  void sync(const std::vector<Object*>& objects);

  // Advances the world by `dt` seconds (not finite or negative: 0; at most kMaxStep), writes
  // back the dynamic bodies that moved, and returns the step's begin contacts in the order
  // Box2D found them. Nothing is delivered to components here.
  std::vector<ContactEvent> step(float dt);

  static constexpr float kMaxStep = 0.25f;

  std::size_t bodyCount() const;
  std::size_t enabledBodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
