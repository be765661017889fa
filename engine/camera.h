#pragma once
// The main camera: maps window pixels to the canvas and back.
//
// The reference canvas is 720 x 1280 units, origin at its centre, y up: every level is laid out
// on it. It is scaled to fit the window's safe area (the window less the insets of a notch or a
// home indicator) and centred there. A window of another shape shows more canvas around it, not
// bars: a taller one more above and below, a wider one more at the sides. view() is all the
// canvas the window shows, safeView() the part inside the insets; the scene layout
// (engine/screen_layout.h) anchors the frame's bars to their edges and stretches backdrops over
// the whole view. Screen origin at the window's bottom left.

#include "engine/math.h"

namespace engine {

inline constexpr float kCanvasWidth = 720;
inline constexpr float kCanvasHeight = 1280;

// A rectangle of canvas units by its edges.
struct CanvasRect {
  float left = -kCanvasWidth / 2, bottom = -kCanvasHeight / 2;
  float right = kCanvasWidth / 2, top = kCanvasHeight / 2;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
  friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

// What a notched phone keeps free at each edge, in window pixels.
struct SafeInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const SafeInsets&, const SafeInsets&) = default;
};

class Camera {
 public:
  void setWindowSize(int width, int height);
  // Insets larger than the window are cut down to leave it a pixel.
  void setSafeInsets(SafeInsets insets);
  int windowWidth() const { return width_; }
  int windowHeight() const { return height_; }
  const SafeInsets& safeInsets() const { return insets_; }

  // Pixels per canvas unit, and where the reference canvas's bottom-left corner lies in the
  // window.
  float scale() const { return scale_; }
  Vec2 canvasOrigin() const { return origin_; }
  CanvasRect view() const { return view_; }
  CanvasRect safeView() const { return safe_; }
  // The screen a phone held upright would be: the view, narrowed to the reference width where
  // the window is wider than 9:16. Full-screen layers that belong to a phone (the ads) keep to
  // it, as the play area does.
  CanvasRect column() const;

  // A screen point (x, y in pixels) at depth z to the canvas point under it, at that depth.
  Vec3 screenToWorld(Vec3 screen) const;
  Vec2 worldToScreen(Vec3 world) const;

 private:
  void update();

  int width_ = static_cast<int>(kCanvasWidth);
  int height_ = static_cast<int>(kCanvasHeight);
  SafeInsets insets_;
  float scale_ = 1;
  Vec2 origin_;
  CanvasRect view_, safe_;
};

}  // namespace engine
