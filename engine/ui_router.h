#pragma once
// Routes the frame's input to the scene: pointer events to buttons and input fields, each held
// finger's press to the object it began on for drags, typed text and keys to the focused field.
// Every finger has its own pressed button and its own dragged piece: two buttons held by two
// fingers are both down, and a finger's release ends only its own press.
//
// Hit-testing picks the topmost object (last in scene order) that is shown and whose rectangle
// (grown by a button's or a collider's hit padding) holds the point, among objects with an image, a
// button or an input field; the event then goes to the nearest object up from it that has a button
// or a field. Drags hit-test colliders the same way, separately, as a touch on a physical piece
// does. Beside the column of a window wider than 9:16 only what goes out to the window's edges
// can be hit (engine/screen_layout.h): a press there reaches nothing the play area parks unseen.
//
// Focus: a press on an input field focuses it; a press on any other button takes the focus
// away, except on a key of the on-screen keyboard or a button that keeps the focus. A touch
// (never a mouse) that lands on no button or field takes it away too, as tapping beside a
// phone's keyboard closes it. A key's click types its text and presses its key into the
// engine's input before the focused field reads the frame's typing, so keys and a physical
// keyboard reach the field by one path. A key held down that presses Backspace repeats, as a
// physical one does: after kRepeatDelay, every kRepeatInterval.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/camera.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/math.h"

namespace engine {

class Engine;
class Object;
class Scene;

class UiRouter {
 public:
  static constexpr float kRepeatDelay = 0.5f;
  static constexpr float kRepeatInterval = 0.08f;

  void processInput(Engine& engine, Scene& scene);
  void runDrag(Scene& scene);
  void sceneChanged();
  // Lets go of every held press as a release that clicks nothing: the release bindings run (a
  // hold control stops), no click does, and drags end.
  void cancelPresses();
  // The finger's press ends in no click when it lifts (its release bindings still run): a finger
  // that scrubbed the screen into a shake was no tap on what it began on.
  void dropClick(Finger finger);

  Object* focusedField() const { return focused_.get(); }
  // Whether the press that focused the field was a touch (a field focused otherwise reads false).
  bool focusedByTouch() const { return focused_.get() && focusedByTouch_; }
  void focus(Object* field) {
    focused_ = ObjectRef(field);
    focusedByTouch_ = false;
  }
  // Whether a finger that went down on this button is still down.
  bool pressing(const Object& button) const;
  // The piece a finger is dragging, and the finger that drags a piece.
  Object* dragged(Finger finger = kFirstFinger) const;
  std::optional<Finger> draggingFinger(const Object& piece) const;

  // A layer above the scene (the full-screen ads) that sees each pointer event first, with its
  // canvas point; when it returns true the scene never sees that event.
  using PointerOverlay = std::function<bool(PointerEvent::Kind kind, Vec2 canvasPoint)>;
  void setOverlay(PointerOverlay overlay) { overlay_ = std::move(overlay); }

  // The topmost shown UI target under a canvas point, bubbled up to a button or a field. Given
  // the column, a point beside it passes over the objects that keep to it.
  static Object* hitWidget(Scene& scene, Vec2 canvasPoint, const CanvasRect* column = nullptr);
  static Object* hitCollider(Scene& scene, Vec2 canvasPoint, const CanvasRect* column = nullptr);

 private:
  void pointerDown(Scene& scene, const PointerEvent& e, Vec2 canvasPoint);
  void pointerUp(Scene& scene, Input& input, Finger finger, Vec2 canvasPoint);
  void editField(Engine& engine);
  const CanvasRect* column() const;

  void repeatHeldKeys(Input& input, float dt);

  struct Touch {
    ObjectRef pressed;
    ObjectRef dragged;
    float held = 0;   // seconds the press has lasted
    int repeats = 0;  // repeats a held key has made
    bool clicks = true;
  };
  std::map<Finger, Touch> touches_;
  std::vector<ObjectRef> dragPieces_;  // the step's dragged pieces (runDrag)
  ObjectRef focused_;
  bool focusedByTouch_ = false;
  // The camera's column for the frame's events, where the window is wider than it.
  std::optional<CanvasRect> column_;
  PointerOverlay overlay_;
};

// Whether the canvas point lies in the object's rectangle (its size times its world scale,
// centred on its world position).
bool rectContains(const Object& o, Vec2 canvasPoint);
// Whether a press at the canvas point lands on the object: its rectangle grown by its button's
// hit padding.
bool pressContains(const Object& o, Vec2 canvasPoint);

// Appends typed UTF-8 to a field's text, dropping control characters and every byte that is not
// part of well-formed UTF-8 (engine/utf8.h), and stopping at the
// field's limit without cutting a character in two; removes one character for backspace.
void appendTyped(std::string& text, const std::string& typed, std::size_t maxBytes);
void removeLastCharacter(std::string& text);

}  // namespace engine
