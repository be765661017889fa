#include "puzzles/colour_taps.h"

#include "core/number_text.h"
#include "core/saturating.h"
#include "engine/object.h"

namespace puzzles {

namespace {

void restartColourCounts(core::GameControl& gc) {
  gc.Redcount = 0;
  gc.bluecount = 0;
}

void swapTrapezoids(core::GameControl& gc) {
  engine::Object* red = gc.RedTrapezoid.get();
  engine::Object* blue = gc.BlueTrapezoid.get();
  if (!red || !blue) return;
  engine::Vec3 redAt = red->worldPosition();
  red->setWorldPosition(blue->worldPosition());
  blue->setWorldPosition(redAt);
}

enum class Shape { Red, Blue };

// Level 61's judgement, run after either shape has counted its tap; first match wins.
void judgeTrapezoids(core::GameControl& gc, Shape tapped) {
  if (gc.Redcount > 2 || gc.bluecount > 4.0f) {
    gc.setVerdict(false);
    restartColourCounts(gc);
    gc.RedcountTxtLv61.set("0");
    gc.BluecountTxtLv61.set("0");
  } else if (gc.Redcount == 2 && gc.bluecount == 4.0f) {
    gc.setVerdict(true);
    restartColourCounts(gc);  // the texts keep showing 2 and 4
  } else if (tapped == Shape::Blue && gc.bluecount == 3.0f) {
    swapTrapezoids(gc);
  }
}

}  // namespace

void RedCount(core::GameControl& gc) {
  // The tap after the seventh counts double.
  gc.Redcount = gc.Redcount == 7 ? 9 : core::saturatingAdd(gc.Redcount, 1);
  gc.RedcountTxt.set(core::integerText(gc.Redcount));
}

void BlueCount(core::GameControl& gc) {
  gc.bluecount += 1.0f;
  gc.BluecountTxt.set(core::floatText(gc.bluecount));
  if (gc.Redcount == 11 && gc.bluecount == 1.0f) {
    gc.setVerdict(true);
    restartColourCounts(gc);  // the texts keep showing 11 and 1
    return;
  }
  gc.setVerdict(false);
  restartColourCounts(gc);
  gc.RedcountTxt.set("0");  // the blue text keeps the count written above
}

void RedTrapezoidLv61(core::GameControl& gc) {
  gc.Redcount = core::saturatingAdd(gc.Redcount, 1);
  gc.RedcountTxtLv61.set(core::integerText(gc.Redcount));
  judgeTrapezoids(gc, Shape::Red);
}

void BlueTrapezoidLv61(core::GameControl& gc) {
  gc.bluecount += 1.0f;
  gc.BluecountTxtLv61.set(core::floatText(gc.bluecount));
  judgeTrapezoids(gc, Shape::Blue);
}

}  // namespace puzzles
