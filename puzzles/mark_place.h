#pragma once
// MarkPlace: where the tick and the cross appear on a level whose rule judges without a touch
// to mark (a typed answer, a count, a contact). Those rules leave the marks where they last
// stood, which is often over the middle of the picture; while neither mark is shown this keeps
// both at its own object's place, beside the answer. A tap answer still moves them to the
// finger. It sits on its level's panel and acts only while that level is on screen.

#include "engine/component.h"
#include "engine/registry.h"

namespace puzzles {

class MarkPlace : public engine::Component {
 public:
  void onUpdate() override;

  static void describe(engine::TypeBuilder<MarkPlace>& type);
};

}  // namespace puzzles
