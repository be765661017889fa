#pragma once
// MarkPlace: where the tick and the cross appear on a level whose rule judges without a touch
// to mark (a typed answer, a count, a contact). Those rules leave the marks where they last
// stood, which is often over the middle of the picture; while neither mark is shown this keeps
// both at its own object's place, beside the answer. A tap answer still moves them to the
// finger, unless `alsoForTaps` is set: where the finger's answer is something a move has just
// brought out (a bottle a shake showed, the wolf under the fleece), or stands among decoys or
// under the top bar, a mark under the finger would hide it, so the marks keep to this place.
// It sits on its level's panel and acts only while that level is on screen.

#include "engine/component.h"
#include "engine/registry.h"

namespace puzzles {

class MarkPlace : public engine::Component {
 public:
  bool alsoForTaps = false;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<MarkPlace>& type);
};

}  // namespace puzzles
