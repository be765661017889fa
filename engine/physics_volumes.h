#pragma once
// Trigger contacts between 3D colliders, which Box2D cannot give: the engine finds them as
// overlaps of the colliders' volumes. A box collider is a box of its size and depth centred on
// the object's world position; a circle collider is an upright cylinder of its diameter and
// depth. Touching faces do not overlap.
//
// A pair begins when its volumes overlap now and did not at the previous update, and at least
// one of the two is a trigger. An object hidden or marked for destruction takes no part, so
// hiding one side ends the overlap and showing it again, still overlapping, begins it anew.

#include <map>
#include <utility>
#include <vector>

#include "engine/handle.h"

namespace engine {

class Object;

// Whether two 3D colliders overlap now (both objects must carry one).
bool volumesOverlap(const Object& a, const Object& b);

class VolumeOverlaps {
 public:
  // `objects` are the scene's objects with a 3D collider, in scene order; they are used during
  // this call only. Returns the pairs that begin, in scene order (a before b).
  std::vector<std::pair<ObjectRef, ObjectRef>> update(const std::vector<Object*>& objects);
  void clear() { overlapping_.clear(); }

 private:
  using Key = std::pair<const Object*, const Object*>;
  // The handles tell a live pair from one whose address a new object has taken.
  std::map<Key, std::pair<ObjectRef, ObjectRef>> overlapping_;
};

}  // namespace engine
