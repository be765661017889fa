#pragma once
// ShakeControl: when the accelerometer reads a squared length of 5 g² or more, performs the
// current level's reaction (stars appear, a baby wakes, a bottle turns into soda, ...) on every
// such frame; in levels 79, 80, 82 and 104 the reaction sets the verdict to true. On 83 it
// only shows the hidden stars, which the player then counts.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace physical {

class ShakeControl : public engine::Component {
 public:
  // The squared length, in g², from which a reading counts as a shake.
  static constexpr float kThreshold = 5.0f;

  engine::ObjectRef FindStars;
  engine::ObjectRef StarsFound;
  engine::ObjectRef SleptBaby;
  engine::ObjectRef AwakenBaby;
  engine::ObjectRef SleptBabyLv82;
  engine::ObjectRef AwakenBabyLv82;
  engine::ObjectRef FindStarsLv83;
  engine::ObjectRef StarsFoundLv83;
  engine::ObjectRef level84Button;
  engine::ObjectRef BottleLv105;
  engine::ObjectRef SodaBottleLv105;
  // Level 109: elements 0 to 3 are shown, the apples the shake brings down for the player to
  // count; the loader refuses fewer than four.
  std::vector<engine::ObjectRef> Apples;
  // The current level, overwritten from the stored "level" on every frame.
  std::int32_t level = 0;
  engine::ObjectRef RealBird;

  void onUpdate() override;

  static void describe(engine::TypeBuilder<ShakeControl>& type);

 private:
  void react();

  engine::Vec3 accelerationDir;  // this frame's reading
};

// Whether a reading counts as a shake: squared length at least the threshold; NaN never does.
bool isShake(engine::Vec3 acceleration);

}  // namespace physical
