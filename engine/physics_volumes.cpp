/*
 * Finds the pairs of 3D colliders that have begun to overlap since the previous update. Each
 * update() measures the participating objects once, tests the pairs that include a trigger, and
 * compares the overlapping ones with those kept in overlapping_. That map is then replaced whole,
 * so a pair that parts or loses a side counts as new when it returns.
 */
#include "engine/physics_volumes.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

namespace {

struct Volume {
  ColliderShape shape;
  Vec3 centre;
  float halfWidth, halfHeight, halfDepth;  // a cylinder's radius is halfWidth
  bool trigger;
};

Volume volumeOf(const Object& o) {
  const Collider& c = *o.collider;
  Vec2 s = o.worldScale();
  // abs() keeps a negative scale from giving negative extents: width 40 at scale -0.5 gives
  // halfWidth 10. World scale has no z, so depth is taken unscaled.
  Volume v{
      c.shape,     o.worldPosition(), std::abs(c.size.x * s.x) / 2, std::abs(c.size.y * s.y) / 2,
      c.depth / 2, c.trigger};
  if (v.shape == ColliderShape::Circle) v.halfHeight = v.halfWidth;
  return v;
}

// Comparisons are written so that NaN anywhere gives "no overlap".
bool boxCircle(const Volume& box, const Volume& circle) {
  // Measures from the box's nearest point to the circle's centre: for a box spanning -10 to 10 and
  // a centre at 13, dx is -3. overlap() has already refused extents that are not positive, so the
  // clamp bounds are in order.
  float dx =
      std::clamp(circle.centre.x, box.centre.x - box.halfWidth, box.centre.x + box.halfWidth) -
      circle.centre.x;
  float dy =
      std::clamp(circle.centre.y, box.centre.y - box.halfHeight, box.centre.y + box.halfHeight) -
      circle.centre.y;
  return dx * dx + dy * dy < circle.halfWidth * circle.halfWidth;
}

bool overlap(const Volume& a, const Volume& b) {
  if (!(a.halfWidth > 0 && a.halfHeight > 0 && b.halfWidth > 0 && b.halfHeight > 0)) return false;
  if (!(std::abs(a.centre.z - b.centre.z) < a.halfDepth + b.halfDepth)) return false;
  float dx = a.centre.x - b.centre.x, dy = a.centre.y - b.centre.y;
  bool aCircle = a.shape == ColliderShape::Circle, bCircle = b.shape == ColliderShape::Circle;
  if (aCircle && bCircle) {
    float r = a.halfWidth + b.halfWidth;
    return dx * dx + dy * dy < r * r;
  }
  if (aCircle) return boxCircle(b, a);
  if (bCircle) return boxCircle(a, b);
  return std::abs(dx) < a.halfWidth + b.halfWidth && std::abs(dy) < a.halfHeight + b.halfHeight;
}

bool takesPart(const Object& o) {
  return o.shownInScene() && !isBeingDestroyed(o);
}

}  // namespace

bool volumesOverlap(const Object& a, const Object& b) {
  // Purely geometric: trigger flags and visibility are not consulted here.
  return a.collider && b.collider && overlap(volumeOf(a), volumeOf(b));
}

std::vector<std::pair<ObjectRef, ObjectRef>> VolumeOverlaps::update(
    const std::vector<Object*>& objects) {
  std::vector<Object*> live;
  std::vector<Volume> volumes;
  for (Object* o : objects) {
    if (!o->collider || !takesPart(*o)) continue;
    live.push_back(o);
    volumes.push_back(volumeOf(*o));
  }
  std::map<Key, std::pair<ObjectRef, ObjectRef>> now;
  std::vector<std::pair<ObjectRef, ObjectRef>> begun;
  for (std::size_t i = 0; i < live.size(); ++i) {
    for (std::size_t j = i + 1; j < live.size(); ++j) {
      if (!volumes[i].trigger && !volumes[j].trigger) continue;
      if (!overlap(volumes[i], volumes[j])) continue;
      Key key{live[i], live[j]};
      std::pair<ObjectRef, ObjectRef> refs{ObjectRef(live[i]), ObjectRef(live[j])};
      auto before = overlapping_.find(key);
      bool wasOverlapping = before != overlapping_.end() && before->second == refs;
      if (!wasOverlapping) begun.push_back(refs);
      // refs is moved from here, so the copy into begun must come first.
      now.emplace(key, std::move(refs));
    }
  }
  overlapping_ = std::move(now);
  return begun;
}

}  // namespace engine
