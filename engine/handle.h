#pragma once
// Weak references to scene objects and components.
//
// A scene owns its objects and an object owns its components. Everything else, including
// class-wide references that outlive a scene, holds one of these handles. A handle reads as
// absent once its object has been destroyed (by a destroy request or by unloading the scene),
// so it can be kept across frames and scene changes without dangling.

#include <memory>

namespace engine {

class Object;

// The token an object hands out to its handles; it dies with the object.
using Liveness = std::shared_ptr<const bool>;

class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(Object* object);

  // The object, or nullptr once it has been destroyed. The pointer is valid for the current
  // step only; do not keep it.
  Object* get() const { return life_.expired() ? nullptr : object_; }
  explicit operator bool() const { return get() != nullptr; }
  Object* operator->() const { return get(); }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }

  // Conveniences that do nothing on an absent object: a missing reference is an authoring
  // fault that the loader reports, never a crash in a frame.
  void setShown(bool shown) const;
  bool shownInScene() const;

 private:
  std::weak_ptr<const bool> life_;
  Object* object_ = nullptr;
};

template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component, const Liveness& ownerLife) : life_(ownerLife), component_(component) {}

  // The component, or nullptr once its object has been destroyed. Valid for the current step.
  T* get() const { return life_.expired() ? nullptr : component_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  void reset() {
    life_.reset();
    component_ = nullptr;
  }

 private:
  std::weak_ptr<const bool> life_;
  T* component_ = nullptr;
};

}  // namespace engine
