#pragma once
// The screen layout: fits a scene laid out on the 720 x 1280 reference canvas to the canvas
// the window shows (engine/camera.h). The play area stays as authored in the middle; an object
// anchored to the top or the bottom keeps its distance from that edge of the safe area (the
// frame's top bar, say), and a stretched object's edges that lie on the reference canvas's
// border go out to the window's border (backdrops, a dialog's shade, a bar's colour behind a
// notch). Children of a stretched object stay where they were; children of an anchored one
// move with it. On a 9:16 window without insets nothing moves.
//
// A window wider than 9:16 (a desktop window pulled wide, a tablet on its side) shows more
// canvas at the sides than a phone's screen, where a level may park what it hides. The play
// area's objects are therefore drawn, and take presses, only inside the column (Camera::column(),
// the reference width): beside it a player sees and touches what a phone held upright would,
// the stretched backdrops and the anchored bars. On 9:16 and taller the column is the view.

#include "engine/camera.h"
#include "engine/math.h"

namespace engine {

class Object;
class Scene;

// Lays the scene out for the camera's view, undoing the previous layout first; the engine calls
// it when a scene is installed and when the window's size or insets change.
void layOutScreen(Scene& scene, const Camera& camera);

// Whether the object keeps to the column: false for a stretched object and for an anchored one
// and all it holds, which go out to the window's edges; true for everything else.
bool keepsToColumn(const Object& object);

// How far the layout has moved the object from where the scene placed it, with its parents'
// anchors: what a component adds to an authored canvas point that is meant to stay on it.
Vec2 layoutOffset(const Object& object);

}  // namespace engine
