#include "physical/collision_detection.h"

#include "core/game_control.h"
#include "engine/log.h"
#include "engine/object.h"

namespace physical {

void CollisionDetection::onTriggerEnter3D(engine::Object& other) {
  engine::log().info("Collision working");
  auto* gc = core::GameControl::instance.get();
  if (other.compareTag("level20obj")) {
    other.setShown(false);
    ++count;
    if (count >= 4) {
      if (gc) gc->setVerdict(true);
      count = 0;
    }
    return;
  }
  // Only this rule looks at this object's own tag; a "yellow" that meets anything but "blue"
  // goes on to the wolf rule.
  if (object().compareTag("yellow") && other.compareTag("blue")) {
    object().setShown(false);
    other.setShown(false);
    if (gc) gc->GreenBox.setShown(true);
    return;
  }
  if (!gc) return;  // the remaining rules all act on the controller's objects
  if (other.compareTag("wolfsheep")) {
    gc->Wolf.setShown(true);
    gc->WolfSheep.setShown(false);
  } else if (other.compareTag("pipe")) {
    gc->Mouse.setShown(true);
  } else if (other.compareTag("dog")) {
    gc->Shit.setShown(true);
  } else {
    gc->Collision = true;
  }
}

void CollisionDetection::describe(engine::TypeBuilder<CollisionDetection>& t) {
  t.field("count", &CollisionDetection::count);
}

}  // namespace physical
