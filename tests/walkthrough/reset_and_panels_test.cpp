// How the authored scenes use the reset button and ShowHide: the reset turns the pieces of
// levels 1, 2, 3, 7 and 11 in place and brings them back after a full turn; ShowHide opens and
// closes its target, or its own object, and does nothing once a given target is gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/scene.h"
#include "menus/show_hide.h"

namespace {

struct TurnCase {
  int level;
  std::vector<std::string> pieces;  // in the reset button's order, ...Obj1 first
};

class ResetTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ResetTurns, EveryPieceMovesAndAFullTurnRestoresThem) {
  const TurnCase& c = GetParam();
  app::HeadlessGame game(QM_ASSETS);
  game.store.set("level", c.level);
  ASSERT_FALSE(game.engine.loadScene("Game Scene"));
  game.run(1);
  auto positions = [&] {
    std::vector<engine::Vec3> p;
    for (const auto& name : c.pieces) p.push_back(game.object(name).worldPosition());
    return p;
  };
  const auto start = positions();
  for (std::size_t i = 0; i < start.size(); ++i)
    for (std::size_t j = i + 1; j < start.size(); ++j)
      ASSERT_NE(start[i], start[j]) << c.pieces[i] << " and " << c.pieces[j] << " share a place";

  game.tap("TopBar/ResetButton");
  const auto turned = positions();
  for (std::size_t i = 0; i < turned.size(); ++i)
    EXPECT_NE(turned[i], start[i]) << c.pieces[i] << " did not move";
  if (c.level == 2) {
    EXPECT_EQ(game.object("Level2/Hidden").worldPosition(), turned[0]) << "the hidden slice";
  }

  for (std::size_t k = 1; k < c.pieces.size(); ++k) game.tap("TopBar/ResetButton");
  EXPECT_EQ(positions(), start);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ResetTurns,
    ::testing::Values(
        TurnCase{1, {"Level1/Elephant", "Level1/Whale", "Level1/Giraffe", "Level1/Sun"}},
        TurnCase{2, {"Level2/Slice1", "Level2/Slice2", "Level2/Slice3"}},
        TurnCase{3, {"Level3/Apple", "Level3/Cherries", "Level3/Grapes", "Level3/Watermelon"}},
        TurnCase{7, {"Level7/Turtle", "Level7/Frog", "Level7/Crab"}},
        TurnCase{11, {"Level11/Apples", "Level11/Carrots", "Level11/Cupcakes", "Level11/Nest"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(ShowHide, ActsOnItsTargetOrItsOwnObjectAndIgnoresAGoneTarget) {
  app::HeadlessGame game;
  auto error = game.loadText(R"({"objects": [
    {"name": "Panel", "shown": false, "components": [{"type": "ShowHide"}]},
    {"name": "Opener", "components": [{"type": "ShowHide", "fields": {"target": "Panel"}}]},
    {"name": "Victim"},
    {"name": "Orphan", "components": [{"type": "ShowHide", "fields": {"target": "Victim"}}]}
  ]})");
  ASSERT_FALSE(error) << *error;
  game.run(1);
  auto on = [&](const char* name) { return game.object(name).getComponent<menus::ShowHide>(); };
  auto shown = [&](const char* name) { return game.object(name).shown(); };

  on("Panel")->Show();  // a hidden panel opens itself
  EXPECT_TRUE(shown("Panel"));
  on("Opener")->Hide();
  EXPECT_FALSE(shown("Panel"));
  EXPECT_TRUE(shown("Opener"));
  on("Opener")->Toggle();
  EXPECT_TRUE(shown("Panel"));
  on("Opener")->Toggle();
  EXPECT_FALSE(shown("Panel"));

  game.engine.scene()->destroy(game.object("Victim"));
  game.run(1);
  on("Orphan")->Hide();
  on("Orphan")->Toggle();
  EXPECT_TRUE(shown("Orphan"));
}

}  // namespace
