/*
 * Derives one scale and origin from the window size, which both conversions then share as exact
 * inverses in x and y.
 */
#include "engine/camera.h"

#include <algorithm>

namespace engine {

void Camera::setWindowSize(int width, int height) {
  // At least 1 pixel, so the scale stays above zero and screenToWorld can divide by it.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // The tighter side decides: a 1080 x 1280 window gives min(1.5, 1) = 1 and an origin of (180,
  // 0).
  scale_ = std::min(width_ / kCanvasWidth, height_ / kCanvasHeight);
  origin_ = {(width_ - kCanvasWidth * scale_) / 2, (height_ - kCanvasHeight * scale_) / 2};
}

Vec3 Camera::screenToWorld(Vec3 s) const {
  return {(s.x - origin_.x) / scale_ - kCanvasWidth / 2,
          (s.y - origin_.y) / scale_ - kCanvasHeight / 2, s.z};
}

Vec2 Camera::worldToScreen(Vec3 w) const {
  return {(w.x + kCanvasWidth / 2) * scale_ + origin_.x,
          (w.y + kCanvasHeight / 2) * scale_ + origin_.y};
}

}  // namespace engine
