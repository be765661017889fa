#pragma once
// The main camera: maps window pixels to the 720 x 1280 portrait canvas and back.
// The canvas is letterboxed into the window: scaled to fit, centred, bars on the long sides.
// Canvas origin at its centre, y up; screen origin at the window's bottom left.

#include "engine/math.h"

namespace engine {

inline constexpr float kCanvasWidth = 720;
inline constexpr float kCanvasHeight = 1280;

class Camera {
 public:
  void setWindowSize(int width, int height);
  int windowWidth() const { return width_; }
  int windowHeight() const { return height_; }

  // Pixels per canvas unit, and where the canvas's bottom-left corner lies in the window.
  float scale() const { return scale_; }
  Vec2 canvasOrigin() const { return origin_; }

  // A screen point (x, y in pixels) at depth z to the canvas point under it, at that depth.
  Vec3 screenToWorld(Vec3 screen) const;
  Vec2 worldToScreen(Vec3 world) const;

 private:
  int width_ = static_cast<int>(kCanvasWidth);
  int height_ = static_cast<int>(kCanvasHeight);
  float scale_ = 1;
  Vec2 origin_;
};

}  // namespace engine
