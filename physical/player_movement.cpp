#include "physical/player_movement.h"

#include "core/game_control.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/object.h"

namespace physical {

namespace {
// The depth at which the piece is kept, whatever the scene or the physics did.
constexpr float kPieceDepth = 100;
// Where a wrong trigger sends the vertical start.
constexpr float kResetY = 100;
}  // namespace

void PlayerMovement::onCreate() {
  engine::Vec3 p = object().worldPosition();
  xPos = p.x;
  yPos = p.y;
}

void PlayerMovement::place(float x, float y, float z) {
  object().setWorldPosition({x, y, z});
}

void PlayerMovement::onUpdate() {
  level = engine().store().get(core::keys::kLevel);
  // The identity rather than an all-zero quaternion, which is no rotation at all: the piece
  // must show none.
  object().transform.rotation = engine::Quat{};
  place(xPos, object().worldPosition().y, kPieceDepth);
  // The four moves are independent; a horizontal move refreshes yPos from the piece, a vertical
  // one starts from yPos as it stands.
  if (LeftMove && !RightMOve) {
    xPos -= 1;
    engine::Vec3 p = object().worldPosition();
    yPos = p.y;
    zPos = p.z;
    place(xPos, yPos, zPos);
  }
  if (RightMOve && !LeftMove) {
    xPos += 1;
    engine::Vec3 p = object().worldPosition();
    yPos = p.y;
    zPos = p.z;
    place(xPos, yPos, zPos);
  }
  if (upMove && !downMove) {
    yPos += 1;
    engine::Vec3 p = object().worldPosition();
    xPos = p.x;
    zPos = p.z;
    place(xPos, yPos, zPos);
  }
  if (downMove && !upMove) {
    yPos -= 1;
    engine::Vec3 p = object().worldPosition();
    xPos = p.x;
    zPos = p.z;
    place(xPos, yPos, zPos);
  }
}

void PlayerMovement::onTriggerEnter2D(engine::Object& other) {
  auto* gc = core::GameControl::instance.get();
  if (other.compareTag("cake")) {
    if (gc) gc->Collision = true;
    return;
  }
  if (gc) gc->setVerdict(false);
  LeftMove = false;
  RightMOve = false;
  xPos = 0;
  yPos = kResetY;
}

void PlayerMovement::onCollisionEnter2D(engine::Object&) {
  if (level != 66) return;
  LeftMove = RightMOve = upMove = downMove = false;
}

void PlayerMovement::OnLeftPress() {
  LeftMove = true;
  RightMOve = false;
}
void PlayerMovement::OnLeftLeave() {
  LeftMove = RightMOve = false;
}
void PlayerMovement::OnRightPress() {
  LeftMove = false;
  RightMOve = true;
}
void PlayerMovement::OnRightLeave() {
  LeftMove = RightMOve = false;
}
void PlayerMovement::UpMovePress() {
  upMove = true;
  downMove = false;
}
void PlayerMovement::UpMoveLeave() {
  upMove = downMove = false;
}
void PlayerMovement::DownMovePress() {
  upMove = false;
  downMove = true;
}
void PlayerMovement::DownMoveLeave() {
  upMove = downMove = false;
}

void PlayerMovement::describe(engine::TypeBuilder<PlayerMovement>& t) {
  t.field("level", &PlayerMovement::level)
      .op("OnLeftPress", &PlayerMovement::OnLeftPress)
      .op("OnLeftLeave", &PlayerMovement::OnLeftLeave)
      .op("OnRightPress", &PlayerMovement::OnRightPress)
      .op("OnRightLeave", &PlayerMovement::OnRightLeave)
      .op("UpMovePress", &PlayerMovement::UpMovePress)
      .op("UpMoveLeave", &PlayerMovement::UpMoveLeave)
      .op("DownMovePress", &PlayerMovement::DownMovePress)
      .op("DownMoveLeave", &PlayerMovement::DownMoveLeave);
}

}  // namespace physical
