#pragma once
// What the tests of the physical puzzles share: a headless game on a scene fixture, the one
// controller, operations called through the registry as scene bindings call them, and the
// pointer held on an object or moved to a canvas point.

#include <gtest/gtest.h>

#include <string>

#include "app/headless_game.h"
#include "core/game_control.h"

namespace physical_test {

class PhysicalTest : public ::testing::Test {
 protected:
  void load(const std::string& json, int level = 0) {
    game.store.set("keygiven", 1);
    game.store.set("level", level);
    auto error = game.loadText(json, "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
    ASSERT_NE(core::GameControl::instance.get(), nullptr);
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }

  // Calls an operation by its registered name, as a button binding would.
  void invoke(const std::string& type, const std::string& name) { game.invoke(type, name); }

  engine::Vec3 pos(const std::string& name) { return game.object(name).worldPosition(); }
  void place(const std::string& name, engine::Vec3 p) { game.object(name).setWorldPosition(p); }
  bool shown(const std::string& name) { return game.object(name).shown(); }
  engine::Vec2 screenOf(const std::string& name) {
    return game.engine.camera().worldToScreen(pos(name));
  }
  engine::Vec2 screenAt(float x, float y) { return game.engine.camera().worldToScreen({x, y, 0}); }

  app::HeadlessGame game;
};

}  // namespace physical_test
