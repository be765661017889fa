#pragma once
// A small game scene for the puzzle rules: the controller with every text and shape the rules
// write, a sequencer with panels up to level 61, a few buttons bound as level panels bind them,
// the panel text of every typed level, and an input field on levels 24, 27 and 102. Operations run
// through the registry, as a scene binding calls them.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "core/level_control.h"
#include "puzzles/typed_answers.h"

namespace puzzles_test {

inline std::string puzzleScene() {
  using nlohmann::json;
  json fields = {{"TruePanel", "TruePanel"},   {"Lv6AnswerText", "Count6"},
                 {"RedcountTxt", "Red56"},     {"BluecountTxt", "Blue56"},
                 {"RedcountTxtLv61", "Red61"}, {"BluecountTxtLv61", "Blue61"},
                 {"RedTrapezoid", "RedTrap"},  {"BlueTrapezoid", "BlueTrap"}};
  json objects = json::array();
  // Each typed level's panel with the text its answer row makes, where the check finds it.
  for (const auto& row : puzzles::typedAnswers()) {
    if (!row.hasInput) continue;
    std::string panel = "Level" + std::to_string(row.panel ? row.panel : row.level);
    objects.push_back(
        {{"name", panel},
         {"children", {{{"name", "Field"}, {"children", {{{"name", "Typed"}, {"text", ""}}}}}}}});
  }
  json panels = json::array();
  for (int i = 0; i <= 61; ++i) {
    panels.push_back("P" + std::to_string(i));
    objects.push_back({{"name", "P" + std::to_string(i)}, {"shown", false}});
  }
  auto button = [](const char* name, float x, float y, json bindings) {
    return json{{"name", name}, {"size", {100, 60}}, {"position", {x, y}}, {"button", bindings}};
  };
  auto field = [](int level, float y) {
    std::string lv = std::to_string(level);
    return json{{"name", "Field" + lv},
                {"size", {300, 60}},
                {"position", {0, y}},
                {"input",
                 {{"text", "Level" + lv + "/Field/Typed"},
                  {"maxLength", 256},
                  {"confirm", "GameControl.WordEnterdLv" + lv}}}};
  };
  objects.push_back(
      {{"name", "Controller"}, {"components", {{{"type", "GameControl"}, {"fields", fields}}}}});
  objects.push_back(
      {{"name", "Sequencer"},
       {"components",
        {{{"type", "LevelControl"}, {"fields", {{"Levels", panels}, {"levelText", "Label"}}}}}}});
  for (const char* t : {"Label", "Count6", "Red56", "Blue56", "Red61", "Blue61"})
    objects.push_back({{"name", t}, {"text", "-"}});
  objects.push_back({{"name", "TruePanel"}, {"shown", false}});
  objects.push_back({{"name", "RedTrap"}, {"position", {-150, 100, 0}}});
  objects.push_back({{"name", "BlueTrap"}, {"position", {150, 100, 5}}});
  objects.push_back(button("Plus", -250, 500, {{"click", "GameControl.Increment"}}));
  objects.push_back(button("Minus", -100, 500, {{"click", "GameControl.Decrement"}}));
  objects.push_back(button("OK6", 50, 500, {{"click", "GameControl.Level6OK"}}));
  objects.push_back(
      button("Button1", -250, 350,
             {{"down", "GameControl.Button1Press"}, {"up", "GameControl.Button1Stop"}}));
  objects.push_back(
      button("Button2", -100, 350,
             {{"down", "GameControl.Button2Press"}, {"up", "GameControl.Button2Stop"}}));
  objects.push_back(
      button("Hold", 50, 350,
             {{"down", "GameControl.OnButtonpress"}, {"up", "GameControl.OnButtonStop"}}));
  objects.push_back(field(24, -200));
  objects.push_back(field(27, -300));
  objects.push_back(field(102, -400));
  return json{{"objects", objects}}.dump();
}

class PuzzleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored before the load, so the scene's components find it from their first frame on.
    game.store.set("keygiven", 1);
    auto error = game.loadText(puzzleScene(), "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
    // A fatal failure in SetUp keeps the test body from running, so gc() can dereference the
    // instance without a check of its own.
    ASSERT_NE(core::GameControl::instance.get(), nullptr);
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  // Calls an operation by its registered name, as a button binding would.
  void invoke(const std::string& type, const std::string& name) { game.invoke(type, name); }
  void op(const std::string& name) { invoke("GameControl", name); }
  // Skips the level for two tips, as the skip button does.
  void skip() {
    auto* sequencer = game.engine.scene()->findComponent<core::LevelControl>();
    // A failed ASSERT here returns from skip() only; the calling test goes on.
    ASSERT_NE(sequencer, nullptr);
    int before = sequencer->currentLevel();
    // Overwrites the count on every call, so repeated skips can each be paid for, whatever the
    // test spent before.
    game.store.set("tipsLeft", 2);
    invoke("LevelControl", "Pass");
    ASSERT_EQ(sequencer->currentLevel(), before + 1);
  }
  void repeat(const std::string& name, int times) {
    for (int k = 0; k < times; ++k) op(name);
  }
  std::string text(const std::string& name) { return engine::textOf(&game.object(name)); }
  engine::Vec2 screenOf(const std::string& name) {
    return game.engine.camera().worldToScreen(game.object(name).worldPosition());
  }

  app::HeadlessGame game;
};

}  // namespace puzzles_test
