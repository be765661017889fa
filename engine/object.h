#pragma once
// A scene object: name, tag, shown flag, parent and transform, and what it carries (a drawing,
// a text, widgets, a collider, audio sources, components). The scene owns it; others hold an
// ObjectRef.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anchoring.h"
#include "engine/audio_source.h"
#include "engine/boxed.h"
#include "engine/collider.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {

class Component;
class Scene;

struct Transform {
  Vec3 position;  // relative to the parent
  Quat rotation;
  Vec2 scale{1, 1};
};

class Object {
 public:
  Object(Scene& scene, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Scene& scene() const { return scene_; }
  const std::string& name() const { return name_; }
  // The path from the root, names joined by "/": how scripts and messages tell objects apart.
  std::string path() const;

  std::string tag;
  bool compareTag(const std::string& t) const { return tag == t; }

  // The object's own flag, and whether it and all its parents are shown.
  bool shown() const { return shown_; }
  void setShown(bool shown) { shown_ = shown; }
  bool shownInScene() const;

  Transform transform;
  Vec2 size{0, 0};  // canvas units; zero for objects that draw nothing and take no pointer
  // The world position: the sum of the positions up the parent chain. Parents translate their
  // children; rotation and scale apply to an object's own drawing and hit area only.
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 p);
  Vec2 worldScale() const;
  // Anchors and stretching, applied by the screen layout.
  Anchoring anchoring;

  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  Object& addChild(std::unique_ptr<Object> child);
  Object* findChild(const std::string& name) const;

  std::optional<ImageElement> image;
  std::optional<TextElement> text;
  // Few objects carry these: kept on the heap, so the many without them stay small.
  Boxed<Button> button;
  Boxed<InputField> input;
  Boxed<Collider> collider;
  // Music: a looping clip that plays while the object is shown in the scene. Set through
  // setMusic, so the scene keeps its list of music objects in step.
  const std::string& music() const { return music_; }
  void setMusic(std::string clip);
  float musicVolume = 1;

  // Audio sources made for this object; they live as long as it does.
  AudioSource& addAudioSource();
  const std::vector<std::unique_ptr<AudioSource>>& audioSources() const { return audio_; }
  AudioSource* musicSource() const { return musicSource_.get(); }
  void setMusicSource(std::unique_ptr<AudioSource> s) { musicSource_ = std::move(s); }

  Component& addComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  const Liveness& liveness() const { return life_; }
  bool destroyRequested() const { return destroyRequested_; }
  void markDestroyRequested() { destroyRequested_ = true; }

 private:
  Scene& scene_;
  std::string name_;
  bool shown_ = true;
  bool destroyRequested_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<AudioSource>> audio_;
  std::unique_ptr<AudioSource> musicSource_;
  std::string music_;
  Liveness life_ = std::make_shared<const bool>(true);
};

// Text of the object's text element, or empty when it has none.
std::string textOf(const Object* o);
// Sets the object's text element, when it has one.
void setText(const ObjectRef& o, const std::string& text);

}  // namespace engine
