#pragma once
// Routes the frame's input to the scene: pointer events to buttons and input fields, the held
// press to the object it began on for drags, typed text and keys to the focused field.
//
// Hit-testing picks the topmost object (last in scene order) that is shown and whose rectangle
// holds the point, among objects with an image, a button or an input field; the event then goes
// to the nearest object up from it that has a button or a field. Drags hit-test colliders the
// same way, separately, as a touch on a physical piece does.

#include <functional>
#include <optional>

#include "engine/handle.h"
#include "engine/input.h"
#include "engine/math.h"

namespace engine {

class Engine;
class Object;
class Scene;

class UiRouter {
 public:
  void processInput(Engine& engine, Scene& scene);
  void runDrag(Scene& scene);
  void sceneChanged();

  Object* focusedField() const { return focused_.get(); }
  void focus(Object* field) { focused_ = ObjectRef(field); }
  Object* dragged() const { return dragged_.get(); }

  // A layer above the scene (the full-screen ads) that sees each pointer event first, with its
  // canvas point; when it returns true the scene never sees that event.
  using PointerOverlay = std::function<bool(PointerEvent::Kind kind, Vec2 canvasPoint)>;
  void setOverlay(PointerOverlay overlay) { overlay_ = std::move(overlay); }

  // The topmost shown UI target under a canvas point, bubbled up to a button or a field.
  static Object* hitWidget(Scene& scene, Vec2 canvasPoint);
  static Object* hitCollider(Scene& scene, Vec2 canvasPoint);

 private:
  void pointerDown(Engine& engine, Scene& scene, Vec2 canvasPoint);
  void pointerUp(Scene& scene, Vec2 canvasPoint);
  void editField(Engine& engine);

  ObjectRef pressed_;
  ObjectRef dragged_;
  ObjectRef focused_;
  PointerOverlay overlay_;
};

// Whether the canvas point lies in the object's rectangle (its size times its world scale,
// centred on its world position).
bool rectContains(const Object& o, Vec2 canvasPoint);

// Appends typed UTF-8 to a field's text, dropping control characters and stopping at the
// field's limit without cutting a character in two; removes one character for backspace.
void appendTyped(std::string& text, const std::string& typed, std::size_t maxBytes);
void removeLastCharacter(std::string& text);

}  // namespace engine
