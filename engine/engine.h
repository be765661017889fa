#pragma once
// The engine: the current scene, the frame loop, and what the components reach through it.
//
// Frame order, fixed (step()):
//   0. Developer mode only: scene data changed on disk is loaded again (scene_reload.h), the
//      new scene replacing the old before anything of the frame runs.
//   1. Lifecycle: creation, first-enable and start steps that are due (see component.h).
//   2. Focus: the pending focus event, if any (the first frame always delivers true).
//   3. Resize: every active component's size-changed step, when the view's size changed since
//      the last frame.
//   4. Input: pointer events in order (button down, up and click bindings; input-field focus;
//      drag capture), then typed text and keys into the focused input field.
//      A finger scrubbing the screen (scrub_shake.h) may make this frame read as a shake;
//      that finger's lift then clicks nothing.
//      While a handheld screen asks to be turned upright, none of it: held presses are let go.
//   5. Drag steps of the object whose collider the held press began on.
//   6. Frame steps of every active component, in scene order.
//   7. Scene systems (physics: world step, then contact events).
//   8. Music objects start or stop with their shown state.
//   9. End of frame: destroy requests applied, a requested scene load performed (one that fails
//      ends the game; in developer mode the reload makes it, which leaves the scene as it is and
//      says why), the save scheduler consulted (it hands a copy of the store to its worker
//      thread and never waits for the disk), the input consumed.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scrub_shake.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/system.h"
#include "engine/ui_router.h"
#include "platform/audio_output.h"
#include "platform/device.h"

namespace engine {

class SaveScheduler;
class SceneReload;

class Engine {
 public:
  Engine(const Registry& registry, Store& store, platform::Device& device,
         platform::AudioOutput& audio);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Scene names to files: "Game Scene" -> assets/scenes/game_scene.json, say.
  void addScene(const std::string& name, std::filesystem::path file);
  // The file of a scene added by that name, or nullptr.
  const std::filesystem::path* sceneFile(const std::string& name) const;

  // Loads a scene now, replacing the current one. Only between frames (at start, or from a
  // test); from inside a step use requestSceneLoad(). Returns the loader's message on failure,
  // and then the current scene stays.
  std::optional<std::string> loadScene(const std::string& name);
  std::optional<std::string> loadSceneFile(const std::filesystem::path& file,
                                           const std::string& name);
  // Installs an already loaded scene, as loadScene does; only between frames.
  void setScene(std::unique_ptr<Scene> scene) { replaceScene(std::move(scene)); }
  // Loads the named scene at the end of the current frame. The last request of a frame wins.
  void requestSceneLoad(const std::string& name);

  void step(float dt);
  void setFocus(bool focused);
  // Whether the application has focus, as the backend last reported it (true at start). A
  // component that starts after the focus event went out reads the state here.
  bool hasFocus() const { return focused_; }
  // The backend calls these when the window's size in pixels, or the insets of its safe area,
  // change; the scene is laid out again at once (engine/screen_layout.h).
  void setWindowSize(int width, int height);
  void setSafeInsets(SafeInsets insets);
  // Whether the screen is a phone's or a tablet's, which the player can turn: held sideways,
  // the game asks to be turned upright and takes no input until it is.
  void setHandheld(bool handheld) { handheld_ = handheld; }
  bool asksToTurnUpright() const {
    return handheld_ && camera_.windowWidth() > camera_.windowHeight();
  }

  Scene* scene() const { return scene_.get(); }
  Store& store() const { return store_; }
  Input& input() { return input_; }
  Camera& camera() { return camera_; }
  platform::Device& device() const { return device_; }
  platform::AudioOutput& audio() const { return audio_; }
  Services& services() { return services_; }
  const Registry& registry() const { return registry_; }
  UiRouter& ui() { return ui_; }

  float deltaTime() const { return dt_; }
  double elapsed() const { return elapsed_; }
  long frame() const { return frame_; }
  // A deferred scene load that failed, with the loader's message; the game cannot go on.
  const std::optional<std::string>& fatalError() const { return fatal_; }

  void addSystem(std::unique_ptr<SceneSystem> system);
  template <class T>
  T* findSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  void setSaveScheduler(std::unique_ptr<SaveScheduler> saver);
  SaveScheduler* saveScheduler() const { return saver_.get(); }
  // Developer mode: scene data is watched and loaded again when it changes (scene_reload.h).
  void setSceneReload(std::unique_ptr<SceneReload> reload);
  SceneReload* sceneReload() const { return reload_.get(); }
  // What the game must tell the player about saving, drawn over the scene while it is not
  // empty: "Progress can't be saved: <reason>" (SaveScheduler::notice()).
  const std::string& saveNotice() const;

 private:
  void replaceScene(std::unique_ptr<Scene> next);
  void scrubForShake();
  void syncMusic();
  void endFrame();

  const Registry& registry_;
  Store& store_;
  platform::Device& device_;
  platform::AudioOutput& audio_;
  Input input_;
  Camera camera_;
  Services services_;
  UiRouter ui_;
  ScrubShake scrub_;
  std::map<std::string, std::filesystem::path> sceneFiles_;
  std::unique_ptr<Scene> scene_;
  std::optional<std::string> pendingLoad_;
  std::optional<std::string> fatal_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unique_ptr<SaveScheduler> saver_;
  std::unique_ptr<SceneReload> reload_;
  std::optional<bool> pendingFocus_ = true;
  bool focused_ = true;
  bool sizeChanged_ = false;
  bool handheld_ = false;
  float dt_ = 0;
  double elapsed_ = 0;
  long frame_ = 0;
};

}  // namespace engine
