#include "app/headless_game.h"

#include <stdexcept>
#include <utility>

#include "engine/scene_loader.h"

namespace app {

HeadlessGame::HeadlessGame(const std::filesystem::path& assets, Settings settings)
    : Game(device, audio, assets, std::move(settings)) {}

std::optional<std::string> HeadlessGame::load(const std::filesystem::path& file,
                                              const std::string& name) {
  return engine.loadSceneFile(file, name);
}

std::optional<std::string> HeadlessGame::loadText(const std::string& json,
                                                  const std::string& name) {
  auto loaded = engine::loadSceneFromText(engine, json, "<test>", name);
  if (!loaded.scene) return loaded.error;
  // Reached only with a loaded scene, so a text that fails to load does not replace the current
  // one.
  engine.setScene(std::move(loaded.scene));
  return std::nullopt;
}

void HeadlessGame::run(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine.step(dt);
}

engine::Object& HeadlessGame::object(const std::string& pathOrName) const {
  auto* scene = engine.scene();
  auto* o = scene ? scene->find(pathOrName) : nullptr;
  if (!o) throw std::invalid_argument("no object \"" + pathOrName + "\" in the scene");
  return *o;
}

void HeadlessGame::tap(const std::string& pathOrName) {
  // The point is taken once, so the release lands where the press did even if the object moves in
  // between.
  auto p = engine.camera().worldToScreen(object(pathOrName).worldPosition());
  engine.input().pointerDown(p);
  run(1);
  engine.input().pointerUp(p);
  run(1);
}

void HeadlessGame::invoke(const std::string& type, const std::string& operation) {
  const auto* registered = registry.find(type);
  if (!registered) throw std::invalid_argument("no component type \"" + type + "\"");
  auto op = registered->operations.find(operation);
  if (op == registered->operations.end())
    throw std::invalid_argument(type + " has no operation \"" + operation + "\"");
  engine::Component* target = nullptr;
  if (auto* scene = engine.scene()) {
    scene->forEachObject([&](engine::Object& o) {
      // The walk is not cut short at a match; the `!target` test keeps the first one.
      for (auto& c : o.components())
        if (!target && c->typeName() == type) target = c.get();
    });
  }
  if (!target) throw std::invalid_argument("no " + type + " in the scene");
  op->second(*target);
}

}  // namespace app
