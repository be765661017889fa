#include "puzzles/held_buttons.h"

namespace puzzles {

namespace {

// A press wins when the other button is held; otherwise it marks its own button held. On a win
// its own flag stays as it was.
void press(core::GameControl& gc, bool& own, bool other) {
  if (other)
    gc.setVerdict(true);
  else
    own = true;
}

}  // namespace

void Button1Press(core::GameControl& gc) {
  press(gc, gc.button1, gc.button2);
}
void Button2Press(core::GameControl& gc) {
  press(gc, gc.button2, gc.button1);
}
void Button1Stop(core::GameControl& gc) {
  gc.button1 = false;
}
void Button2Stop(core::GameControl& gc) {
  gc.button2 = false;
}

void OnButtonpress(core::GameControl& gc) {
  gc.CountStart = true;
}
void OnButtonStop(core::GameControl& gc) {
  gc.CountStart = false;
}

}  // namespace puzzles
