#include "engine/screen_layout.h"

#include <cmath>
#include <memory>

#include "engine/object.h"
#include "engine/scene.h"

namespace engine {

namespace {

// Scene data is written in whole units: an edge this close to the border lies on it.
constexpr float kOnBorder = 0.5f;

void undo(Object& o) {
  Anchoring& a = o.anchoring;
  o.transform.position.x -= a.shift.x;
  o.transform.position.y -= a.shift.y;
  o.size = {o.size.x - a.grow.x, o.size.y - a.grow.y};
  for (const auto& child : o.children()) {
    child->transform.position.x += a.childShift.x;
    child->transform.position.y += a.childShift.y;
    undo(*child);
  }
  a.shift = a.grow = a.childShift = {};
}

float anchorShift(Anchor anchor, const CanvasRect& safe) {
  const CanvasRect reference;
  switch (anchor) {
    case Anchor::Top:
      return safe.top - reference.top;
    case Anchor::Bottom:
      return safe.bottom - reference.bottom;
    case Anchor::None:
      break;
  }
  return 0;
}

// `inherited`: how far the parents' anchors have moved this object.
void apply(Object& o, const Camera& camera, Vec2 inherited) {
  Anchoring& a = o.anchoring;
  Vec2 moved{0, anchorShift(a.anchor, camera.safeView())};
  Vec2 stretchMove;
  if (a.stretch) {
    const CanvasRect reference, view = camera.view();
    Vec3 at = o.worldPosition();
    Vec2 centre{at.x - inherited.x, at.y - inherited.y};
    Vec2 scale = o.worldScale();
    float sx = std::abs(scale.x), sy = std::abs(scale.y);
    float hw = o.size.x * sx / 2, hh = o.size.y * sy / 2;
    auto edge = [](float authored, bool onBorder, float screenEdge, float shift) {
      return onBorder ? screenEdge : authored + shift;
    };
    float l = edge(centre.x - hw, centre.x - hw <= reference.left + kOnBorder, view.left, moved.x);
    float r =
        edge(centre.x + hw, centre.x + hw >= reference.right - kOnBorder, view.right, moved.x);
    float b =
        edge(centre.y - hh, centre.y - hh <= reference.bottom + kOnBorder, view.bottom, moved.y);
    float t = edge(centre.y + hh, centre.y + hh >= reference.top - kOnBorder, view.top, moved.y);
    if (sx > 0 && sy > 0 && o.size.x > 0 && o.size.y > 0) {
      Vec2 size{(r - l) / sx, (t - b) / sy};
      a.grow = {size.x - o.size.x, size.y - o.size.y};
      o.size = size;
      stretchMove = {(l + r) / 2 - (centre.x + moved.x), (b + t) / 2 - (centre.y + moved.y)};
    }
  }
  a.shift = {moved.x + stretchMove.x, moved.y + stretchMove.y};
  a.childShift = stretchMove;
  o.transform.position.x += a.shift.x;
  o.transform.position.y += a.shift.y;
  Vec2 passed{inherited.x + moved.x, inherited.y + moved.y};
  for (const auto& child : o.children()) {
    child->transform.position.x -= stretchMove.x;
    child->transform.position.y -= stretchMove.y;
    apply(*child, camera, passed);
  }
}

}  // namespace

void layOutScreen(Scene& scene, const Camera& camera) {
  for (const auto& root : scene.roots()) undo(*root);
  for (const auto& root : scene.roots()) apply(*root, camera, {});
}

bool keepsToColumn(const Object& object) {
  if (object.anchoring.stretch) return false;
  for (const Object* o = &object; o; o = o->parent())
    if (o->anchoring.anchor != Anchor::None) return false;
  return true;
}

Vec2 layoutOffset(const Object& object) {
  Vec2 offset = object.anchoring.shift;
  for (const Object* p = object.parent(); p; p = p->parent()) {
    offset.x += p->anchoring.shift.x - p->anchoring.childShift.x;
    offset.y += p->anchoring.shift.y - p->anchoring.childShift.y;
  }
  return offset;
}

}  // namespace engine
