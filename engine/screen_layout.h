#pragma once
// The screen layout: fits a scene laid out on the 720 x 1280 reference canvas to the canvas
// the window shows (engine/camera.h). The play area stays as authored in the middle; an object
// anchored to the top or the bottom keeps its distance from that edge of the safe area (the
// frame's top bar, say), and a stretched object's edges that lie on the reference canvas's
// border go out to the window's border (backdrops, a dialog's shade, a bar's colour behind a
// notch). Children of a stretched object stay where they were; children of an anchored one
// move with it. On a 9:16 window without insets nothing moves.

#include "engine/camera.h"
#include "engine/math.h"

namespace engine {

class Object;
class Scene;

// Lays the scene out for the camera's view, undoing the previous layout first; the engine calls
// it when a scene is installed and when the window's size or insets change.
void layOutScreen(Scene& scene, const Camera& camera);

// How far the layout has moved the object from where the scene placed it, with its parents'
// anchors: what a component adds to an authored canvas point that is meant to stay on it.
Vec2 layoutOffset(const Object& object);

}  // namespace engine
