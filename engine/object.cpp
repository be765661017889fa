/*
 * Keeps the tree of scene objects and answers questions that depend on an object's ancestors.
 * Path, visibility, world position and world scale are worked out anew on each call by following
 * parent_, so a change to a parent shows at once in its descendants. Adding a child or component,
 * or setting music, tells the scene through treeChanged() once the change is in place.
 */
#include "engine/object.h"

#include "engine/component.h"
#include "engine/scene.h"

namespace engine {

ObjectRef::ObjectRef(Object* object) {
  if (object) {
    life_ = object->liveness();
    object_ = object;
  }
}

void ObjectRef::setShown(bool shown) const {
  if (auto* o = get()) o->setShown(shown);
}

bool ObjectRef::shownInScene() const {
  auto* o = get();
  return o && o->shownInScene();
}

Object::Object(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// Components go first: their destroy steps may still look at the object's other parts.
Object::~Object() {
  // Without these explicit clears, members would go in reverse order of declaration: life_ and
  // audio_ before components_ and children_.
  children_.clear();
  components_.clear();
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Object::shownInScene() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->shown_) return false;
  return true;
}

Vec3 Object::worldPosition() const {
  return parent_ ? parent_->worldPosition() + transform.position : transform.position;
}

void Object::setWorldPosition(Vec3 p) {
  // Inverts worldPosition(): under a parent at x 100, a target of 120 stores 20.
  transform.position = parent_ ? p - parent_->worldPosition() : p;
}

Vec2 Object::worldScale() const {
  Vec2 s = transform.scale;
  if (parent_) {
    Vec2 ps = parent_->worldScale();
    s.x *= ps.x;
    s.y *= ps.y;
  }
  return s;
}

Object& Object::addChild(std::unique_ptr<Object> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  scene_.treeChanged();
  return *children_.back();
}

Object* Object::findChild(const std::string& name) const {
  for (auto& c : children_)
    if (c->name() == name) return c.get();
  return nullptr;
}

void Object::setMusic(std::string clip) {
  music_ = std::move(clip);
  scene_.treeChanged();
}

AudioSource& Object::addAudioSource() {
  audio_.push_back(std::make_unique<AudioSource>(scene_.audio()));
  return *audio_.back();
}

Component& Object::addComponent(std::unique_ptr<Component> component) {
  // Attached before it is listed, so code that walks components() after treeChanged() finds it
  // already attached.
  component->attach(*this);
  components_.push_back(std::move(component));
  scene_.treeChanged();
  return *components_.back();
}

std::string textOf(const Object* o) {
  return o && o->text ? o->text->text : std::string();
}

void setText(const ObjectRef& o, const std::string& text) {
  if (auto* obj = o.get(); obj && obj->text) obj->text->text = text;
}

}  // namespace engine
