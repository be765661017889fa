#pragma once
// Small value types shared by the engine and the game: vectors, rotations, colours.

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  float squaredLength() const { return x * x + y * y + z * z; }
};

// A rotation as a unit quaternion, the form in which scene data and components set it.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(const Quat&, const Quat&) = default;
  static Quat fromEulerDegrees(float ex, float ey, float ez);
  // The rotation about the view axis, in degrees, which is all a 2D canvas can draw.
  float zDegrees() const;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
