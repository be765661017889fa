#include "engine/scene.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/engine.h"

namespace engine {

namespace {

// The walks take the visitor as a template parameter: the frame steps call them on every frame,
// and a call through std::function for each of a thousand objects shows in the frame time.
template <class F>
void walk(const std::vector<std::unique_ptr<Object>>& objects, F&& fn) {
  for (auto& o : objects) {
    fn(*o);
    walk(o->children(), fn);
  }
}

// Hidden and doomed objects take their whole subtree with them, so the walk passes each object
// its standing instead of every object climbing its parents to find it.
template <class F>
void walkLive(const std::vector<std::unique_ptr<Object>>& objects, bool live, F&& fn) {
  for (auto& o : objects) {
    bool here = live && o->shown() && !o->destroyRequested();
    fn(*o, here);
    walkLive(o->children(), here, fn);
  }
}

template <class F>
void walkShown(const std::vector<std::unique_ptr<Object>>& objects, F&& fn) {
  for (auto& o : objects) {
    if (!o->shown() || o->destroyRequested()) continue;
    fn(*o);
    walkShown(o->children(), fn);
  }
}

void runDestroySteps(Object& o) {
  for (auto& c : o.components()) {
    auto& p = c->progress();
    if (p.awoken && !p.destroyed) {
      p.destroyed = true;
      c->onDestroy();
    }
  }
  for (auto& child : o.children()) runDestroySteps(*child);
}

// Removes marked objects below `list`, children first so destroy steps see intact parents.
void removeMarked(std::vector<std::unique_ptr<Object>>& list) {
  for (auto& o : list)
    if (!o->destroyRequested())
      removeMarked(const_cast<std::vector<std::unique_ptr<Object>>&>(o->children()));
  std::erase_if(list, [](const std::unique_ptr<Object>& o) { return o->destroyRequested(); });
}

}  // namespace

bool isBeingDestroyed(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (p->destroyRequested()) return true;
  return false;
}

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() {
  for (auto& root : roots_) runDestroySteps(*root);
  roots_.clear();
}

platform::AudioOutput& Scene::audio() const {
  return engine_.audio();
}

Object& Scene::addRoot(std::unique_ptr<Object> object) {
  roots_.push_back(std::move(object));
  treeChanged();
  return *roots_.back();
}

void Scene::treeChanged() {
  firstOfType_.clear();
  musicListed_ = false;
  musicObjects_.clear();
}

const std::vector<Object*>& Scene::musicObjects() const {
  if (!musicListed_) {
    musicListed_ = true;
    walk(roots_, [&](Object& o) {
      if (!o.music().empty()) musicObjects_.push_back(&o);
    });
  }
  return musicObjects_;
}

Object* Scene::find(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') == std::string::npos) {
    Object* found = nullptr;
    walk(roots_, [&](Object& o) {
      if (!found && o.name() == nameOrPath) found = &o;
    });
    return found;
  }
  const std::vector<std::unique_ptr<Object>>* level = &roots_;
  Object* current = nullptr;
  std::size_t begin = 0;
  while (begin <= nameOrPath.size()) {
    auto end = nameOrPath.find('/', begin);
    if (end == std::string::npos) end = nameOrPath.size();
    auto part = nameOrPath.substr(begin, end - begin);
    auto it = std::find_if(level->begin(), level->end(),
                           [&](const std::unique_ptr<Object>& o) { return o->name() == part; });
    if (it == level->end()) return nullptr;
    current = it->get();
    level = &current->children();
    begin = end + 1;
  }
  return current;
}

std::vector<Object*> Scene::findAllNamed(const std::string& name) const {
  std::vector<Object*> found;
  walk(roots_, [&](Object& o) {
    if (o.name() == name) found.push_back(&o);
  });
  return found;
}

void Scene::forEachObject(const std::function<void(Object&)>& fn) const {
  walk(roots_, fn);
}

void Scene::forEachShownObject(const std::function<void(Object&)>& fn) const {
  walkShown(roots_, fn);
}

void Scene::forEachObjectShownOrNot(const std::function<void(Object&, bool)>& fn) const {
  walkLive(roots_, true, fn);
}

void Scene::destroy(Object& object) {
  object.markDestroyRequested();
  destroysPending_ = true;
}

void Scene::applyDestroys() {
  if (!destroysPending_) return;
  destroysPending_ = false;
  walk(roots_, [](Object& o) {
    if (o.destroyRequested()) runDestroySteps(o);
  });
  removeMarked(roots_);
  treeChanged();
}

void Scene::runLifecycle() {
  // Gather first: a creation step may show or hide objects, which then wait for the next pass.
  // The list keeps its storage, so a level shown again, or one no larger than the last, starts
  // without allocating here.
  auto& due = lifecycleScratch_;
  due.clear();
  walkShown(roots_, [&](Object& o) {
    for (auto& c : o.components())
      if (!c->progress().started) due.push_back(c.get());
  });
  for (auto* c : due) {
    if (!c->progress().awoken && !isBeingDestroyed(c->object())) {
      c->progress().awoken = true;
      c->onCreate();
    }
  }
  for (auto* c : due) {
    if (isBeingDestroyed(c->object()) || !c->enabled()) continue;
    auto& p = c->progress();
    if (!p.enabledOnce) {
      p.enabledOnce = true;
      c->onEnable();
    }
    if (!p.started) {
      p.started = true;
      c->onStart();
    }
  }
}

void Scene::gatherActive(std::vector<Component*>& active) const {
  walkShown(roots_, [&](Object& o) {
    for (auto& c : o.components())
      if (c->progress().started && c->enabled()) active.push_back(c.get());
  });
}

// A step may destroy objects, but destruction waits for the end of the frame, so every pointer
// gathered here stays valid; a component marked meanwhile is skipped.
void Scene::forEachActiveComponent(const std::function<void(Component&)>& fn) const {
  std::vector<Component*> active;
  gatherActive(active);
  for (auto* c : active)
    if (!isBeingDestroyed(c->object())) fn(*c);
}

void Scene::runUpdates() {
  // The frame's list reuses last frame's storage: a steady frame allocates nothing here.
  auto& active = updateScratch_;
  active.clear();
  gatherActive(active);
  for (auto* c : active)
    if (!isBeingDestroyed(c->object()) && c->object().shownInScene() && c->enabled()) c->onUpdate();
}

}  // namespace engine
