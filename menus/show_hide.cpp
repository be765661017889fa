#include "menus/show_hide.h"

#include "engine/object.h"

namespace menus {

// Bindings reach the component even while its object is hidden (a closed panel opening
// itself), so it works from the object alone and needs no lifecycle step.
engine::Object* ShowHide::acted() const {
  return targetGiven_ ? target.get() : &object();
}

void ShowHide::Show() {
  if (auto* o = acted()) o->setShown(true);
}

void ShowHide::Hide() {
  if (auto* o = acted()) o->setShown(false);
}

void ShowHide::Toggle() {
  if (auto* o = acted()) o->setShown(!o->shown());
}

void ShowHide::describe(engine::TypeBuilder<ShowHide>& t) {
  t.fieldWith("target",
              [](ShowHide& s, const engine::ArenaJson& j, engine::RefResolver& r) {
                auto error = engine::FieldTraits<engine::ObjectRef>::parse(j, r, s.target);
                s.targetGiven_ = error.empty() && static_cast<bool>(s.target);
                return error;
              })
      .op("Show", &ShowHide::Show)
      .op("Hide", &ShowHide::Hide)
      .op("Toggle", &ShowHide::Toggle);
}

}  // namespace menus
