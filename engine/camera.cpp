#include "engine/camera.h"

#include <algorithm>

namespace engine {

void Camera::setWindowSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  update();
}

void Camera::setSafeInsets(SafeInsets insets) {
  auto clamp = [](float v) { return std::max(v, 0.0f); };
  insets_ = {clamp(insets.left), clamp(insets.top), clamp(insets.right), clamp(insets.bottom)};
  update();
}

void Camera::update() {
  // Insets that leave no room are shrunk together, so the safe area keeps at least a pixel.
  float l = insets_.left, r = insets_.right, t = insets_.top, b = insets_.bottom;
  auto fit = [](float& a, float& c, float room) {
    if (a + c <= room - 1) return;
    float k = std::max(room - 1, 0.0f) / (a + c);
    a *= k;
    c *= k;
  };
  fit(l, r, static_cast<float>(width_));
  fit(t, b, static_cast<float>(height_));
  float safeW = width_ - l - r, safeH = height_ - t - b;
  scale_ = std::min(safeW / kCanvasWidth, safeH / kCanvasHeight);
  // Centred in the safe area (screen y up: the bottom inset is the low end).
  origin_ = {l + (safeW - kCanvasWidth * scale_) / 2, b + (safeH - kCanvasHeight * scale_) / 2};
  auto canvasX = [this](float px) { return (px - origin_.x) / scale_ - kCanvasWidth / 2; };
  auto canvasY = [this](float py) { return (py - origin_.y) / scale_ - kCanvasHeight / 2; };
  view_ = {canvasX(0), canvasY(0), canvasX(static_cast<float>(width_)),
           canvasY(static_cast<float>(height_))};
  safe_ = {canvasX(l), canvasY(b), canvasX(width_ - r), canvasY(height_ - t)};
}

CanvasRect Camera::column() const {
  const CanvasRect reference;
  CanvasRect c = view_;
  c.left = std::max(c.left, reference.left);
  c.right = std::min(c.right, reference.right);
  return c;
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
