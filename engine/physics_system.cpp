#include "engine/physics_system.h"

#include <vector>

#include "engine/component.h"
#include "engine/scene.h"

namespace engine {

namespace {

enum class ContactKind { Trigger2D, Collision2D, Trigger3D };

struct Delivery {
  Component* receiver;
  ObjectRef other;
};

void addReceivers(std::vector<Delivery>& out, const ObjectRef& self, const ObjectRef& other) {
  Object* o = self.get();
  if (!o || !other || !o->shownInScene() || isBeingDestroyed(*o)) return;
  for (auto& c : o->components())
    if (c->progress().started && !c->progress().destroyed && c->enabled())
      out.push_back({c.get(), other});
}

// Destruction waits for the end of the frame, so the receivers gathered here stay valid; one
// marked meanwhile by an earlier handler is skipped.
void deliver(const ObjectRef& a, const ObjectRef& b, ContactKind kind) {
  std::vector<Delivery> deliveries;
  addReceivers(deliveries, a, b);
  addReceivers(deliveries, b, a);
  for (auto& d : deliveries) {
    Object* other = d.other.get();
    if (!other || isBeingDestroyed(d.receiver->object())) continue;
    switch (kind) {
      case ContactKind::Trigger2D:
        d.receiver->onTriggerEnter2D(*other);
        break;
      case ContactKind::Collision2D:
        d.receiver->onCollisionEnter2D(*other);
        break;
      case ContactKind::Trigger3D:
        d.receiver->onTriggerEnter3D(*other);
        break;
    }
  }
}

// The colliders of objects shown in the scene and not being destroyed, in scene order. Hidden
// subtrees are skipped whole: most of the game scene's panels are hidden at any time.
void gatherShown(Object& o, std::vector<Object*>& flat, std::vector<Object*>& volumes) {
  if (!o.shown() || o.destroyRequested()) return;
  if (o.collider) (o.collider->is3D ? volumes : flat).push_back(&o);
  for (auto& child : o.children()) gatherShown(*child, flat, volumes);
}

}  // namespace

PhysicsSystem::PhysicsSystem() = default;
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::sceneLoaded(Scene& scene) {
  world_ = std::make_unique<PhysicsWorld>();
  volumes_.clear();
  scene_ = &scene;
}

void PhysicsSystem::sceneUnloading(Scene&) {
  world_.reset();
  volumes_.clear();
  scene_ = nullptr;
}

void PhysicsSystem::step(Scene& scene, float dt) {
  if (!world_ || scene_ != &scene) sceneLoaded(scene);
  flat_.clear();
  volumeObjects_.clear();
  for (auto& root : scene.roots()) gatherShown(*root, flat_, volumeObjects_);
  world_->sync(flat_);
  for (auto& c : world_->step(dt))
    deliver(c.a, c.b, c.trigger ? ContactKind::Trigger2D : ContactKind::Collision2D);
  // After the 2D handlers, which may have moved or hidden 3D objects.
  for (auto& [a, b] : volumes_.update(volumeObjects_)) deliver(a, b, ContactKind::Trigger3D);
}

}  // namespace engine
