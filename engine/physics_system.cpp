#include "engine/physics_system.h"

#include <vector>

#include "engine/component.h"
#include "engine/scene.h"

namespace engine {

namespace {

using Delivery = PhysicsSystem::Delivery;

void addReceivers(std::vector<Delivery>& out, const ObjectRef& self, const ObjectRef& other) {
  Object* o = self.get();
  if (!o || !other || !o->shownInScene() || isBeingDestroyed(*o)) return;
  for (auto& c : o->components())
    if (c->progress().started && !c->progress().destroyed && c->enabled())
      out.push_back({c.get(), other});
}

// The colliders of objects shown in the scene and not being destroyed, in scene order. Hidden
// subtrees are skipped whole: most of the game scene's panels are hidden at any time.
void gatherShown(Object& o, std::vector<Object*>& flat, std::vector<Object*>& volumes) {
  if (!o.shown() || o.destroyRequested()) return;
  if (o.collider) (o.collider->is3D ? volumes : flat).push_back(&o);
  for (auto& child : o.children()) gatherShown(*child, flat, volumes);
}

}  // namespace

// Destruction waits for the end of the frame, so the receivers gathered here stay valid; one
// marked meanwhile by an earlier handler is skipped. The receivers go in the list kept for them
// (a contact's own part from `first` on), so a contact begun during a drag allocates nothing.
void PhysicsSystem::deliver(const ObjectRef& a, const ObjectRef& b, ContactKind kind) {
  const std::size_t first = deliveries_.size();
  addReceivers(deliveries_, a, b);
  addReceivers(deliveries_, b, a);
  for (std::size_t i = first; i < deliveries_.size(); ++i) {
    const Delivery& d = deliveries_[i];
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
  deliveries_.resize(first);
}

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
