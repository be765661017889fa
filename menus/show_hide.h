#pragma once
// ShowHide: lets a scene's own buttons open and close its panels (the level-select menu, the
// settings panel, the tip panel, ...), which no operation of the game's other components does.
// It acts on `target`, or on its own object when `target` is left empty, so a panel can carry
// the component that opens and closes it.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace menus {

class ShowHide : public engine::Component {
 public:
  engine::ObjectRef target;

  void Show();
  void Hide();
  void Toggle();

  static void describe(engine::TypeBuilder<ShowHide>& type);

 private:
  // The object acted on: `target`, own object when none was given, null once a given target
  // is gone (then the operations do nothing).
  engine::Object* acted() const;

  bool targetGiven_ = false;
};

}  // namespace menus
