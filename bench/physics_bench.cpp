// A frame step with a level's physics world: a game scene of 120 panels, each with a few
// colliders, where only the current level's panel is shown. Level 66 steers a dynamic piece
// through a maze of solid walls and triggers; level 20 has 3D items resting in a basket's
// trigger volume. Measured for the whole engine step and for the physics system alone.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless_game.h"
#include "core/store_keys.h"
#include "engine/log.h"
#include "engine/physics_system.h"
#include "physical/player_movement.h"

namespace {

using nlohmann::json;

json box(const std::string& name, float x, float y, float w, float h, json collider) {
  collider["size"] = {w, h};
  return {{"name", name}, {"position", {x, y}}, {"collider", collider}};
}

// Level 66: the piece, a ring of walls, inner walls, the cake and wrong triggers.
json level66() {
  json children = json::array();
  children.push_back({{"name", "Player"},
                      {"position", {0, 0, 100}},
                      {"collider", {{"size", {40, 40}}, {"body", "dynamic"}}},
                      {"components", {{{"type", "PlayerMovement"}}}}});
  json solid = json::object();
  children.push_back(box("WallN", 0, 500, 700, 20, solid));
  children.push_back(box("WallS", 0, -500, 700, 20, solid));
  children.push_back(box("WallE", 350, 0, 20, 1000, solid));
  children.push_back(box("WallW", -350, 0, 20, 1000, solid));
  for (int i = 0; i < 8; ++i)
    children.push_back(
        box("Inner" + std::to_string(i), -280 + 80 * i, 200 - 50 * (i % 3), 20, 160, solid));
  // On the piece's path, so that the steps meet a wall and a wrong trigger.
  children.push_back(box("Block", 100, -100, 20, 60, solid));
  json trigger = {{"trigger", true}};
  children.push_back(box("Trap", -60, 60, 40, 40, trigger));
  children.push_back(box("Cake", 0, 420, 40, 40, {{"trigger", true}}));
  for (int i = 0; i < 4; ++i)
    children.push_back(box("Wrong" + std::to_string(i), -200 + 130 * i, -380, 40, 40, trigger));
  return {{"name", "P66"}, {"children", children}};
}

// Level 20: a basket's trigger volume with four items inside it.
json level20() {
  json children = json::array();
  children.push_back({{"name", "Basket"},
                      {"position", {0, 0, 100}},
                      {"collider", {{"size", {300, 300}}, {"trigger", true}, {"3d", true}}},
                      {"components", {{{"type", "CollisionDetection"}}}}});
  for (int i = 0; i < 4; ++i)
    children.push_back({{"name", "Item" + std::to_string(i)},
                        {"tag", "other"},
                        {"position", {-100 + 60 * i, 0, 100}},
                        {"collider", {{"size", {40, 40}}, {"3d", true}}}});
  return {{"name", "P20"}, {"children", children}};
}

// Other panels carry three static colliders and one 3D volume, as tap targets and drop zones.
json plainPanel(int level) {
  std::string n = std::to_string(level);
  json children = json::array();
  for (int i = 0; i < 3; ++i)
    children.push_back(
        box("Target" + n + "_" + std::to_string(i), -200 + 200 * i, 0, 120, 120, json::object()));
  children.push_back({{"name", "Zone" + n},
                      {"position", {0, -300, 100}},
                      {"collider", {{"size", {200, 200}}, {"trigger", true}, {"3d", true}}}});
  return {{"name", "P" + n}, {"children", children}};
}

std::string gameScene() {
  json objects = json::array();
  json panels = json::array();
  for (int lv = 0; lv <= 120; ++lv) {
    json panel = lv == 66 ? level66() : lv == 20 ? level20() : plainPanel(lv);
    panels.push_back(panel["name"]);
    objects.push_back(panel);
  }
  objects.push_back({{"name", "Controller"}, {"components", {{{"type", "GameControl"}}}}});
  objects.push_back(
      {{"name", "Sequencer"},
       {"components", {{{"type", "LevelControl"}, {"fields", {{"Levels", panels}}}}}}});
  return json{{"objects", objects}}.dump();
}

struct Level {
  explicit Level(int level) {
    engine::setLogLevel("warn");
    game.store.set(core::keys::kKeyGiven, 1);
    game.store.set(core::keys::kLevel, level);
    if (auto error = game.loadText(gameScene(), "Game Scene")) throw std::runtime_error(*error);
    game.run(1);
    piece = game.engine.scene()->findComponent<physical::PlayerMovement>();
  }
  // Level 66: the piece turns round every 120 frames, so it keeps meeting walls and triggers.
  void steer(long frame) {
    if (frame % 120 != 0) return;
    if ((frame / 120) % 2) {
      piece->OnLeftPress();
      piece->UpMovePress();
    } else {
      piece->OnRightPress();
      piece->DownMovePress();
    }
  }
  app::HeadlessGame game;
  physical::PlayerMovement* piece = nullptr;
};

void BM_FrameStep(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  long frame = 0;
  for (auto _ : state) {
    level.steer(++frame);
    level.game.engine.step(1.0f / 60);
  }
}
BENCHMARK(BM_FrameStep)->Arg(66)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  auto* physics = level.game.engine.findSystem<engine::PhysicsSystem>();
  auto& scene = *level.game.engine.scene();
  long frame = 0;
  for (auto _ : state) {
    level.steer(++frame);
    physics->step(scene, 1.0f / 60);
  }
}
BENCHMARK(BM_PhysicsStep)->Arg(66)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
