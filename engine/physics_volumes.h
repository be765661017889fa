#pragma once
// Trigger contacts between 3D colliders, which Box2D cannot give: the engine finds them as
// overlaps of the colliders' volumes. A box collider is a box of its size and depth centred on
// the object's world position; a circle collider is an upright cylinder of its diameter and
// depth. Touching faces do not overlap.
//
// A pair begins when its volumes overlap now and did not at the previous update, and at least
// one of the two is a trigger. An object hidden or marked for destruction takes no part, so
// hiding one side ends the overlap and showing it again, still overlapping, begins it anew.

#include <utility>
#include <vector>

#include "engine/collider.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace engine {

class Object;

// Whether two 3D colliders overlap now (both objects must carry one).
bool volumesOverlap(const Object& a, const Object& b);

class VolumeOverlaps {
 public:
  using Pair = std::pair<ObjectRef, ObjectRef>;
  // One collider's volume in world space, as the overlap test reads it.
  struct Volume {
    ColliderShape shape;
    Vec3 centre;
    float halfWidth, halfHeight, halfDepth;  // a cylinder's radius is halfWidth
    bool trigger;
  };

  // `objects` are the scene's objects with a 3D collider, in scene order; they are used during
  // this call only. Returns the pairs that begin, in scene order (a before b), valid until the
  // next call. Once its lists have grown to the scene's size, an update allocates nothing.
  const std::vector<Pair>& update(const std::vector<Object*>& objects);
  void clear() { overlapping_.clear(); }

 private:
  struct Overlap {
    const Object* a;
    const Object* b;
    // The handles tell a live pair from one whose address a new object has taken.
    Pair refs;
  };
  // The pairs overlapping at the last update, in the order found (scene order), and this
  // update's lists, kept from frame to frame for their capacity.
  std::vector<Overlap> overlapping_, now_;
  std::vector<Object*> live_;
  std::vector<Volume> volumes_;
  std::vector<Pair> begun_;
};

}  // namespace engine
