#pragma once
// A loaded scene: the tree of objects it owns, and the walks the engine makes over it.
//
// Scene order is depth-first in file order; every walk (lifecycle, frame steps, drawing,
// hit-testing in reverse) follows it, so a replay gives the same result every time.
// Nothing changes the tree while it is walked: destroy() only marks the object, and the
// engine removes marked objects at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/object.h"

namespace platform {
class AudioOutput;
}

namespace engine {

class Component;
class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  // Runs the destroy steps of every component that was awoken, in scene order.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  platform::AudioOutput& audio() const;
  const std::string& name() const { return name_; }

  Object& addRoot(std::unique_ptr<Object> object);
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

  // A path ("Level6/OK") walks names from a root; a bare name finds the first object of that
  // name in scene order. Returns nullptr when nothing matches.
  Object* find(const std::string& nameOrPath) const;
  std::vector<Object*> findAllNamed(const std::string& name) const;

  // Every object, depth-first in file order. `fn` must not add or remove objects.
  void forEachObject(const std::function<void(Object&)>& fn) const;
  // Every object that is shown in the scene and not marked for removal, in the same order; the
  // hidden subtrees are skipped whole.
  void forEachShownObject(const std::function<void(Object&)>& fn) const;
  // Every object, with whether it is shown in the scene and not marked for removal.
  void forEachObjectShownOrNot(const std::function<void(Object&, bool)>& fn) const;

  // The first component of type T in scene order, on any object, or nullptr. Components call
  // this every frame, so the answer is kept until the tree next changes.
  template <class T>
  T* findComponent() const {
    auto [it, fresh] = firstOfType_.try_emplace(std::type_index(typeid(T)), nullptr);
    if (fresh) {
      T* found = nullptr;
      forEachObject([&](Object& o) {
        if (!found) found = o.getComponent<T>();
      });
      it->second = found;
    }
    return static_cast<T*>(it->second);
  }

  // The objects that carry music, in scene order, shown or not and marked or not.
  const std::vector<Object*>& musicObjects() const;

  // Objects call this when they gain a child, a component or music, so the answers kept above
  // are worked out again; the scene calls it itself when objects come or go.
  void treeChanged();

  // Marks `object` and its subtree for removal at the end of the frame. From now on its
  // components take no further part: no start, frame or event steps.
  void destroy(Object& object);
  // Removes marked objects, running their destroy steps. Called by the engine between frames.
  void applyDestroys();

  // Creation, first-enable and start steps for components that are due (see component.h).
  void runLifecycle();
  // The frame step of every component that is awake, started, enabled and shown.
  void runUpdates();
  // Calls `fn` on every live component whose object is shown and that has started.
  void forEachActiveComponent(const std::function<void(Component&)>& fn) const;

 private:
  // The components forEachActiveComponent visits, in scene order.
  void gatherActive(std::vector<Component*>& active) const;

  Engine& engine_;
  std::string name_;
  std::vector<std::unique_ptr<Object>> roots_;
  bool destroysPending_ = false;
  // Kept answers, dropped by treeChanged(): the first component of each type asked for (as a
  // T*, nullptr for none), and the music objects.
  mutable std::unordered_map<std::type_index, void*> firstOfType_;
  // runLifecycle's and runUpdates' lists of due components, kept between frames for their
  // storage only. Neither is re-entered (a step cannot run the frame), so one list each serves.
  std::vector<Component*> lifecycleScratch_;
  std::vector<Component*> updateScratch_;
  mutable std::vector<Object*> musicObjects_;
  mutable bool musicListed_ = false;
};

// Whether the object or one of its parents has been marked for destruction.
bool isBeingDestroyed(const Object& o);

}  // namespace engine
