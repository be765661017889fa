#pragma once
// The base of every behaviour component.
//
// Lifecycle, as the engine runs it (see engine.h for the frame order):
//   onCreate()    creation step: once, when the object is first shown in the scene (at load for
//                 objects shown then). All creation steps of a load run before any start step.
//   onEnable()    once, the first time the component is enabled while its object is shown,
//                 after onCreate and before onStart.
//   onStart()     once, before the component's first frame step.
//   onUpdate()    the frame step: every frame on which the object is shown in the scene and the
//                 component is enabled.
//   onDestroy()   when the object is destroyed or the scene unloaded, if onCreate had run.
// Event steps (focus, drag, contacts, rectangle size) run between frame steps, never during one.

#include <string>

#include "engine/handle.h"

namespace engine {

class Engine;
class Object;
class Scene;

class Component {
 public:
  virtual ~Component() = default;

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onDestroy() {}

  virtual void onFocus(bool /*focused*/) {}
  // Runs on every frame while a press that began on this object's collider is held.
  virtual void onDrag() {}
  virtual void onTriggerEnter3D(Object& /*other*/) {}
  virtual void onTriggerEnter2D(Object& /*other*/) {}
  virtual void onCollisionEnter2D(Object& /*other*/) {}
  // The component's on-screen rectangle changed size (the window was resized or turned).
  virtual void onRectSizeChanged() {}

  Object& object() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;
  // The registry name of this component's type, set by the loader.
  const std::string& typeName() const { return typeName_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Lifecycle bookkeeping, driven by the scene.
  struct Progress {
    bool awoken = false, enabledOnce = false, started = false, destroyed = false;
  };
  Progress& progress() { return progress_; }
  void attach(Object& object) { object_ = &object; }
  void setTypeName(std::string name) { typeName_ = std::move(name); }

 private:
  Object* object_ = nullptr;
  bool enabled_ = true;
  Progress progress_;
  std::string typeName_;
};

// A weak handle to `c`, typed as T.
template <class T>
ComponentRef<T> refTo(T& c);

}  // namespace engine

#include "engine/object.h"

namespace engine {
template <class T>
ComponentRef<T> refTo(T& c) {
  return ComponentRef<T>(&c, c.object().liveness());
}
}  // namespace engine
