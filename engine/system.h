#pragma once
// A part of the engine that keeps per-scene state beside the object tree, such as the physics
// world. The engine calls it at fixed points of every frame (see engine.h).

namespace engine {

class Scene;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // A new scene has been loaded and is about to run its first frame.
  virtual void sceneLoaded(Scene& /*scene*/) {}
  // The scene is about to be unloaded; drop everything that refers to it.
  virtual void sceneUnloading(Scene& /*scene*/) {}
  // Once per frame, after the frame steps: advance and deliver what happened.
  virtual void step(Scene& /*scene*/, float /*dt*/) {}
};

}  // namespace engine
