#include "engine/engine.h"

#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "engine/scene_loader.h"
#include "engine/scene_reload.h"
#include "engine/screen_layout.h"

namespace engine {

Engine::Engine(const Registry& registry, Store& store, platform::Device& device,
               platform::AudioOutput& audio)
    : registry_(registry), store_(store), device_(device), audio_(audio) {}

Engine::~Engine() {
  // Systems let go of the scene while it still exists. The flush comes last, so that values stored
  // by destroy steps are saved too.
  if (scene_) {
    for (auto& s : systems_) s->sceneUnloading(*scene_);
    scene_.reset();
  }
  if (saver_) saver_->flush();
}

void Engine::addScene(const std::string& name, std::filesystem::path file) {
  sceneFiles_[name] = std::move(file);
}

const std::filesystem::path* Engine::sceneFile(const std::string& name) const {
  auto it = sceneFiles_.find(name);
  return it == sceneFiles_.end() ? nullptr : &it->second;
}

std::optional<std::string> Engine::loadScene(const std::string& name) {
  auto it = sceneFiles_.find(name);
  if (it == sceneFiles_.end()) return "no scene is named \"" + name + "\"";
  return loadSceneFile(it->second, name);
}

std::optional<std::string> Engine::loadSceneFile(const std::filesystem::path& file,
                                                 const std::string& name) {
  // The new scene is built completely before the old one is touched, which is why a failed load
  // leaves the current scene running.
  auto loaded = loadSceneFromFile(*this, file, name);
  if (!loaded.scene) return loaded.error;
  replaceScene(std::move(loaded.scene));
  log().debug("Loaded scene \"{}\" from {}", name, file.string());
  return std::nullopt;
}

void Engine::replaceScene(std::unique_ptr<Scene> next) {
  if (scene_) {
    for (auto& s : systems_) s->sceneUnloading(*scene_);
    scene_.reset();  // destroy steps of the old scene run before the new one starts
  }
  ui_.sceneChanged();
  scrub_.clear();
  scene_ = std::move(next);
  // Laid out before the systems see it, so physics bodies start where the objects are drawn.
  layOutScreen(*scene_, camera_);
  for (auto& s : systems_) s->sceneLoaded(*scene_);
}

void Engine::requestSceneLoad(const std::string& name) {
  pendingLoad_ = name;
}

void Engine::setFocus(bool focused) {
  // One slot only: focus lost and regained between two frames is delivered once, as true. hasFocus
  // changes at once, and the loss flushes the save without waiting for a frame.
  pendingFocus_ = focused;
  focused_ = focused;
  if (!focused && saver_) saver_->flush();
}

void Engine::setWindowSize(int width, int height) {
  if (width == camera_.windowWidth() && height == camera_.windowHeight()) return;
  camera_.setWindowSize(width, height);
  sizeChanged_ = true;
  if (scene_) layOutScreen(*scene_, camera_);
}

void Engine::setSafeInsets(SafeInsets insets) {
  if (insets == camera_.safeInsets()) return;
  camera_.setSafeInsets(insets);
  sizeChanged_ = true;
  if (scene_) layOutScreen(*scene_, camera_);
}

void Engine::addSystem(std::unique_ptr<SceneSystem> system) {
  // A system added after the scene was loaded still gets its sceneLoaded call.
  if (scene_) system->sceneLoaded(*scene_);
  systems_.push_back(std::move(system));
}

const std::string& Engine::saveNotice() const {
  static const std::string kNone;
  return saver_ ? saver_->notice() : kNone;
}

void Engine::setSaveScheduler(std::unique_ptr<SaveScheduler> saver) {
  saver_ = std::move(saver);
}

void Engine::setSceneReload(std::unique_ptr<SceneReload> reload) {
  reload_ = std::move(reload);
}

void Engine::step(float dt) {
  dt_ = dt;
  elapsed_ += dt;
  ++frame_;
  if (reload_) reload_->beforeFrame(*this);
  if (!scene_) {
    endFrame();
    return;
  }
  Scene& scene = *scene_;
  scene.runLifecycle();
  if (pendingFocus_) {
    bool focused = *pendingFocus_;
    pendingFocus_.reset();
    scene.forEachActiveComponent([&](Component& c) { c.onFocus(focused); });
  }
  if (sizeChanged_) {
    sizeChanged_ = false;
    scene.forEachActiveComponent([](Component& c) { c.onRectSizeChanged(); });
  }
  if (asksToTurnUpright()) {
    ui_.cancelPresses();  // a press held while the phone turned has no release to come
  } else {
    ui_.processInput(*this, scene);
    scrubForShake();
  }
  ui_.runDrag(scene);
  scene.runUpdates();
  for (auto& s : systems_) s->step(scene, dt);
  syncMusic();
  endFrame();
}

void Engine::scrubForShake() {
  auto canvasX = [&](Vec2 screen) { return camera_.screenToWorld({screen.x, screen.y, 0}).x; };
  for (const auto& e : input_.pointerEvents()) {
    if (e.kind == PointerEvent::Kind::Down)
      scrub_.fingerDown(e.finger, canvasX(e.screen), elapsed_, ui_.dragged(e.finger) == nullptr);
    else
      scrub_.fingerUp(e.finger);
  }
  bool shaken = false;
  for (const auto& [finger, at] : input_.fingersDown()) {
    if (!scrub_.fingerAt(finger, canvasX(at), elapsed_)) continue;
    shaken = true;
    ui_.dropClick(finger);
  }
  if (shaken) input_.shake();
}

void Engine::syncMusic() {
  for (Object* o : scene_->musicObjects()) {
    bool shouldPlay = o->shownInScene() && !isBeingDestroyed(*o);
    if (shouldPlay && !o->musicSource()) {
      auto source = std::make_unique<AudioSource>(o->scene().audio());
      source->clip = o->music();
      source->volume = o->musicVolume;
      source->loop = true;
      source->play();
      o->setMusicSource(std::move(source));
    } else if (!shouldPlay && o->musicSource()) {
      o->setMusicSource(nullptr);
    }
  }
}

void Engine::endFrame() {
  if (scene_) scene_->applyDestroys();
  bool loadRequested = pendingLoad_.has_value();
  if (pendingLoad_) {
    std::string name = *pendingLoad_;
    pendingLoad_.reset();
    if (reload_) {
      reload_->loadAsked(*this, name);
    } else if (auto error = loadScene(name)) {
      log().error("{}", *error);
      fatal_ = *error;
    }
  }
  if (saver_) saver_->endOfFrame(elapsed_, loadRequested);
  input_.endFrame();
}

}  // namespace engine
