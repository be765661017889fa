#pragma once
// LevelLabelTap: lets a level make the frame's level label part of its puzzle. The label sits
// in the frame, above every panel, so a level cannot put a button or a drawing on it; instead
// the level's panel holds a child named "LabelTap". A tap on the label runs that child's click
// bindings, and while the level is shown the child's drawing (its image, at its own canvas
// position and size) is repeated on `overlay`, an object of the frame drawn above the label.
// Levels whose panel holds no "LabelTap" leave the label a plain text.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace engine {
class Object;
}

namespace core {

class LevelLabelTap : public engine::Component {
 public:
  static constexpr const char* kChildName = "LabelTap";

  engine::ObjectRef overlay;

  void onUpdate() override;

  void Tap();

  static void describe(engine::TypeBuilder<LevelLabelTap>& type);

 private:
  // The "LabelTap" child of the panel shown for the current level, or null.
  engine::Object* currentTap() const;
};

}  // namespace core
