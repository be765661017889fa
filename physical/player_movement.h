#pragma once
// PlayerMovement: a piece on the 2D plane that the player steers with four arrow buttons held
// down, one world unit per frame on each axis. Its x is pinned to the remembered xPos and its z
// to 100 on every frame. Reaching "cake" raises the controller's Collision; any other trigger
// is a wrong answer that sends the piece back to x = 0; in level 66 a solid obstacle stops it.

#include <cstdint>

#include "engine/component.h"
#include "engine/registry.h"

namespace physical {

class PlayerMovement : public engine::Component {
 public:
  // The current level, read from the stored "level" on every frame.
  std::int32_t level = 0;

  void onCreate() override;
  void onUpdate() override;
  void onTriggerEnter2D(engine::Object& other) override;
  void onCollisionEnter2D(engine::Object& other) override;

  // Bound to the pointer-down and pointer-up events of the four arrow buttons. A release
  // clears both flags of its axis.
  void OnLeftPress();
  void OnLeftLeave();
  void OnRightPress();
  void OnRightLeave();
  void UpMovePress();
  void UpMoveLeave();
  void DownMovePress();
  void DownMoveLeave();

  static void describe(engine::TypeBuilder<PlayerMovement>& type);

 private:
  void place(float x, float y, float z);

  float xPos = 0;  // the per-frame step pins the piece's x to it
  float yPos = 0;  // the start of every vertical move
  float zPos = 0;  // refreshed from the piece before each move
  bool LeftMove = false;
  bool RightMOve = false;
  bool upMove = false;
  bool downMove = false;
};

}  // namespace physical
