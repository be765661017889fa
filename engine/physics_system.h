#pragma once
// The engine's physics: one Box2D world per scene (physics_world.h) and the engine's own 3D
// trigger volumes (physics_volumes.h), stepped once per frame after the frame steps.
//
// Each frame, in this order:
//   1. Bodies follow the scene: made for new colliders, enabled or disabled with their objects'
//      shown state, moved to positions that components set.
//   2. The Box2D world steps; dynamic bodies it moved write their positions back.
//   3. Its 2D begin contacts go to the components of both objects: onTriggerEnter2D when one
//      of the two colliders is a trigger, onCollisionEnter2D otherwise.
//   4. 3D volumes that began to overlap go to both sides through onTriggerEnter3D.
// Contacts reach only started, enabled components of objects shown in the scene. For each
// contact the receivers on both sides are chosen before either is called, so a handler that
// hides the other object does not rob it of the same contact. Handlers run outside Box2D and
// may show, hide, move or destroy objects; the bodies follow on the next frame.

#include <memory>
#include <vector>

#include "engine/physics_volumes.h"
#include "engine/physics_world.h"
#include "engine/system.h"

namespace engine {

class Component;

class PhysicsSystem : public SceneSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  void sceneLoaded(Scene& scene) override;
  void sceneUnloading(Scene& scene) override;
  void step(Scene& scene, float dt) override;

  // The current scene's world, or nullptr between scenes. Valid until the scene unloads.
  const PhysicsWorld* world() const { return world_.get(); }

  // A component a begun contact goes to, and the other object of the contact.
  struct Delivery {
    Component* receiver;
    ObjectRef other;
  };

 private:
  enum class ContactKind { Trigger2D, Collision2D, Trigger3D };
  void deliver(const ObjectRef& a, const ObjectRef& b, ContactKind kind);

  std::unique_ptr<PhysicsWorld> world_;
  VolumeOverlaps volumes_;
  const Scene* scene_ = nullptr;
  // The colliders shown this frame, 2D and 3D; kept for their capacity, so a steady frame
  // allocates nothing. They hold pointers only during a step.
  std::vector<Object*> flat_, volumeObjects_;
  // The receivers of the contact being delivered; emptied after each.
  std::vector<Delivery> deliveries_;
};

}  // namespace engine
