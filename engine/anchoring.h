#pragma once
// How an object takes part in the screen layout (engine/screen_layout.h), as the scene file
// sets it, and what the layout last did to it, so the next layout can undo it first.

#include "engine/math.h"

namespace engine {

// The edge of the safe area an object keeps its distance from, as it has from that edge of the
// reference canvas; none stays put in the middle.
enum class Anchor { None, Top, Bottom };

struct Anchoring {
  Anchor anchor = Anchor::None;
  // The edges of the object's rectangle that lie on the reference canvas's border go out to the
  // window's border: a backdrop or a bar's colour reaches the screen's edges.
  bool stretch = false;

  // Applied by the layout: added to the position, to the size, and the part of the move that
  // the children were moved back by, so that stretching leaves them where they were.
  Vec2 shift, grow, childShift;
};

}  // namespace engine
