#include "engine/physics_volumes.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

namespace {

using Volume = VolumeOverlaps::Volume;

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

const std::vector<VolumeOverlaps::Pair>& VolumeOverlaps::update(
    const std::vector<Object*>& objects) {
  live_.clear();
  volumes_.clear();
  for (Object* o : objects) {
    if (!o->collider || !takesPart(*o)) continue;
    live_.push_back(o);
    volumes_.push_back(volumeOf(*o));
  }
  now_.clear();
  begun_.clear();
  for (std::size_t i = 0; i < live_.size(); ++i) {
    for (std::size_t j = i + 1; j < live_.size(); ++j) {
      if (!volumes_[i].trigger && !volumes_[j].trigger) continue;
      if (!overlap(volumes_[i], volumes_[j])) continue;
      Pair refs{ObjectRef(live_[i]), ObjectRef(live_[j])};
      // A scene has a handful of overlapping pairs at most, so a search beats a map's nodes.
      auto before = std::find_if(overlapping_.begin(), overlapping_.end(), [&](const Overlap& o) {
        return o.a == live_[i] && o.b == live_[j];
      });
      bool wasOverlapping = before != overlapping_.end() && before->refs == refs;
      if (!wasOverlapping) begun_.push_back(refs);
      now_.push_back({live_[i], live_[j], std::move(refs)});
    }
  }
  overlapping_.swap(now_);
  return begun_;
}

}  // namespace engine
