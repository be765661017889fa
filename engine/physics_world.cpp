#include "engine/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

// The types PhysicsWorld::Impl holds. They are not file-local as the helpers below are: Impl has
// linkage, and so must the types of its members.
namespace physics_world_parts {

// What a body is built from; a change of any part rebuilds it.
struct Geometry {
  ColliderShape shape = ColliderShape::Box;
  float halfWidth = 0, halfHeight = 0;  // metres; a circle's radius is halfWidth
  bool trigger = false;
  BodyType type = BodyType::Static;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

struct BodyEntry {
  const Object* key = nullptr;  // the object this entry was made for; checked through `object`
  ObjectRef object;
  b2Body* body = nullptr;  // owned by the world
  Geometry geometry;
  b2Vec2 metres{0, 0};   // the body's position as last set or read
  Vec2 canvas;           // the object's world x, y at that moment
  bool invalid = false;  // out of range when last seen; warned once per episode
  std::uint64_t seen = 0;
};

class Listener : public b2ContactListener {
 public:
  // Only records: the world is locked here, and components must not run inside Box2D.
  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    auto* a = reinterpret_cast<BodyEntry*>(fa->GetUserData().pointer);
    auto* b = reinterpret_cast<BodyEntry*>(fb->GetUserData().pointer);
    if (!a || !b) return;
    events.push_back({a->object, b->object, fa->IsSensor() || fb->IsSensor()});
  }
  std::vector<ContactEvent> events;
};

}  // namespace physics_world_parts

namespace {

// Box2D's mass computation needs some area, and its solver works poorly below its linear slop,
// so no collider is built smaller than a canvas unit across.
constexpr float kMinHalfExtent = 0.5f / kUnitsPerMetre;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool inRange(float v) {
  return std::isfinite(v) && std::abs(v) <= kMaxCanvasExtent;
}

// The geometry of a valid collider, or nothing when its size or position is out of range.
std::optional<physics_world_parts::Geometry> geometryOf(const Object& o, Vec3 position) {
  const Collider& c = *o.collider;
  Vec2 scale = o.worldScale();
  float w = std::abs(c.size.x * scale.x), h = std::abs(c.size.y * scale.y);
  if (!inRange(w) || !inRange(h) || !inRange(position.x) || !inRange(position.y))
    return std::nullopt;
  physics_world_parts::Geometry g{c.shape, std::max(w / 2 / kUnitsPerMetre, kMinHalfExtent),
                                  std::max(h / 2 / kUnitsPerMetre, kMinHalfExtent), c.trigger,
                                  c.body};
  if (g.shape == ColliderShape::Circle) g.halfHeight = g.halfWidth;
  return g;
}

b2BodyType box2dType(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      return b2_dynamicBody;
    case BodyType::Static:
      break;
  }
  return b2_staticBody;
}

b2Vec2 toMetres(Vec3 p) {
  return {p.x / kUnitsPerMetre, p.y / kUnitsPerMetre};
}

}  // namespace

struct PhysicsWorld::Impl {
  using Geometry = physics_world_parts::Geometry;
  using BodyEntry = physics_world_parts::BodyEntry;

  physics_world_parts::Listener listener;  // before the world, so that the world goes first
  b2World world{b2Vec2(0, 0)};
  std::vector<std::unique_ptr<BodyEntry>> entries;
  std::unordered_map<const Object*, BodyEntry*> byObject;
  std::uint64_t pass = 0;

  Impl() { world.SetContactListener(&listener); }

  BodyEntry& add(const Object& o) {
    entries.push_back(std::make_unique<BodyEntry>());
    BodyEntry& e = *entries.back();
    e.key = &o;
    e.object = ObjectRef(const_cast<Object*>(&o));
    byObject[&o] = &e;
    return e;
  }

  void destroyBody(BodyEntry& e) {
    if (e.body) world.DestroyBody(e.body);
    e.body = nullptr;
  }

  void build(BodyEntry& e, const Geometry& g, Vec3 position) {
    destroyBody(e);
    b2BodyDef def;
    def.type = box2dType(g.type);
    def.position = toMetres(position);
    def.fixedRotation = true;
    e.body = world.CreateBody(&def);
    b2FixtureDef fixture;
    b2PolygonShape box;
    b2CircleShape circle;
    if (g.shape == ColliderShape::Circle) {
      circle.m_radius = g.halfWidth;
      fixture.shape = &circle;
    } else {
      box.SetAsBox(g.halfWidth, g.halfHeight);
      fixture.shape = &box;
    }
    fixture.isSensor = g.trigger;
    fixture.density = 1;
    fixture.friction = 0;  // pieces pushed along a wall slide instead of sticking
    fixture.userData.pointer = reinterpret_cast<std::uintptr_t>(&e);
    e.body->CreateFixture(&fixture);
    e.geometry = g;
    e.metres = e.body->GetPosition();
    e.canvas = {position.x, position.y};
  }

  // `o` is shown in the scene and not being destroyed.
  void update(BodyEntry& e, const Object& o) {
    Vec3 position = o.worldPosition();
    auto g = geometryOf(o, position);
    if (!g && !e.invalid)
      log().warn(
          "The collider of \"{}\" has a position or size that is not finite or beyond {} "
          "canvas units; its body is off until they are back in range",
          o.path(), kMaxCanvasExtent);
    e.invalid = !g;
    if (!g) {
      setEnabled(e, false);
      return;
    }
    if (!e.body || *g != e.geometry) build(e, *g, position);
    if (position.x != e.canvas.x || position.y != e.canvas.y) {
      e.body->SetTransform(toMetres(position), 0);
      e.body->SetAwake(true);
      e.metres = e.body->GetPosition();
      e.canvas = {position.x, position.y};
    }
    setEnabled(e, true);
  }

  void setEnabled(BodyEntry& e, bool enabled) {
    if (e.body && e.body->IsEnabled() != enabled) e.body->SetEnabled(enabled);
  }

  void writeBack(BodyEntry& e) {
    if (!e.body || !e.body->IsEnabled() || e.body->GetType() != b2_dynamicBody) return;
    b2Vec2 p = e.body->GetPosition();
    if (p.x == e.metres.x && p.y == e.metres.y) return;  // untouched: keep the exact position
    Object* o = e.object.get();
    if (!o) return;
    float z = o->worldPosition().z;
    o->setWorldPosition({p.x * kUnitsPerMetre, p.y * kUnitsPerMetre, z});
    Vec3 now = o->worldPosition();  // read back: the parent's offset may round
    e.metres = p;
    e.canvas = {now.x, now.y};
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::sync(const std::vector<Object*>& objects) {
  Impl& m = *impl_;
  ++m.pass;
  for (Object* o : objects) {
    auto it = m.byObject.find(o);
    // A destroyed object's address may be reused by a new one: the handle tells them apart.
    Impl::BodyEntry* e =
        it != m.byObject.end() && it->second->object.get() == o ? it->second : nullptr;
    if (!e) e = &m.add(*o);
    e->seen = m.pass;
    m.update(*e, *o);
  }
  // Not listed: hidden (the body waits, switched off) or gone (the body goes).
  std::erase_if(m.entries, [&](std::unique_ptr<Impl::BodyEntry>& e) {
    if (e->seen == m.pass) return false;
    const Object* o = e->object.get();
    if (o && o->collider && !o->collider->is3D) {
      m.setEnabled(*e, false);
      return false;
    }
    m.destroyBody(*e);
    auto it = m.byObject.find(e->key);
    if (it != m.byObject.end() && it->second == e.get()) m.byObject.erase(it);
    return true;
  });
}

std::vector<ContactEvent> PhysicsWorld::step(float dt) {
  Impl& m = *impl_;
  if (!(dt > 0)) dt = 0;  // also catches NaN
  dt = std::min(dt, kMaxStep);
  m.world.Step(dt, kVelocityIterations, kPositionIterations);
  for (auto& e : m.entries) m.writeBack(*e);
  return std::exchange(m.listener.events, {});
}

std::size_t PhysicsWorld::bodyCount() const {
  return static_cast<std::size_t>(impl_->world.GetBodyCount());
}

std::size_t PhysicsWorld::enabledBodyCount() const {
  std::size_t n = 0;
  for (auto& e : impl_->entries)
    if (e->body && e->body->IsEnabled()) ++n;
  return n;
}

}  // namespace engine
