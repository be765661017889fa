// RefreshButton: the turns of levels 1, 2, 3, 7 and 11, the counter reset of levels 5 and 6,
// and the reload of "Game Scene" from its file everywhere else, all through the reset button.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "physical_scene.h"

namespace {

using nlohmann::json;
using physical_test::PhysicalTest;

// The pieces of a turn stand at distinct places; piece k of level L is "L<L>O<k>".
std::string sceneWithPieces() {
  // Builds one scene text that serves all levels; the level played comes from the store. The
  // pieces of every turning level are present at once, so a turn that touches another level's
  // pieces shows up.
  json objects = json::array();
  json fields = json::object();
  json panels = json::array();
  // Panels are indexed by level from 0, so 13 of them cover level 11, the highest one used here.
  for (int i = 0; i <= 12; ++i) {
    panels.push_back("P" + std::to_string(i));
    objects.push_back({{"name", "P" + std::to_string(i)}, {"shown", false}});
  }
  // Adds a row of n pieces and wires each to its field, so piece 2 of level 7 is object "L7O2" in
  // field "level7Obj2". Both the object list and the field map are filled through the captured
  // references.
  auto pieces = [&](int level, int n, float y) {
    for (int k = 1; k <= n; ++k) {
      std::string name = "L" + std::to_string(level) + "O" + std::to_string(k);
      // x and depth both differ by piece: piece 1 is at x = -150, depth 10, and piece 4 at x =
      // 300, depth 40. A turn that left depth behind would fail the comparison.
      objects.push_back({{"name", name}, {"position", {-300 + 150 * k, y, 10.0 * k}}});
      fields["level" + std::to_string(level) + "Obj" + std::to_string(k)] = name;
    }
  };
  pieces(1, 4, 400);
  pieces(2, 3, 300);
  pieces(3, 4, 200);
  pieces(7, 3, 100);
  pieces(11, 4, 0);
  // Starts away from L2O1, so the two can only coincide after a press has moved it.
  objects.push_back({{"name", "Diff"}, {"position", {0, -100, 0}}});
  fields["level2ObjDiff"] = "Diff";
  // In nlohmann's brace syntax a list of string-keyed pairs becomes an object; the additional
  // braces round it make "components" an array with one entry.
  objects.push_back({{"name", "Controller"},
                     {"components", {{{"type", "GameControl"}, {"fields", {{"count", 0}}}}}}});
  objects.push_back(
      {{"name", "Sequencer"},
       {"components",
        {{{"type", "LevelControl"}, {"fields", {{"Levels", panels}, {"levelText", "Label"}}}}}}});
  objects.push_back({{"name", "Label"}, {"text", "-"}});
  objects.push_back({{"name", "Reset"},
                     {"size", {100, 100}},
                     {"position", {0, -550}},
                     {"button", {{"click", "RefreshButton.Refresh"}}},
                     {"components", {{{"type", "RefreshButton"}, {"fields", fields}}}}});
  return json{{"objects", objects}}.dump();
}

class RefreshTest : public PhysicalTest {
 protected:
  // Entry k - 1 of the result is the position of piece k.
  std::vector<engine::Vec3> places(int level, int n) {
    std::vector<engine::Vec3> p;
    for (int k = 1; k <= n; ++k)
      p.push_back(pos("L" + std::to_string(level) + "O" + std::to_string(k)));
    return p;
  }
  // Holds the position of every object in the scene's own order, so two snapshots compare equal
  // only if nothing has moved.
  std::vector<engine::Vec3> allPlaces() {
    std::vector<engine::Vec3> p;
    game.engine.scene()->forEachObject([&](engine::Object& o) { p.push_back(o.worldPosition()); });
    return p;
  }
};

struct TurnCase {
  int level;
  int pieces;
  std::vector<int> after;  // the start place (1-based) each piece stands on after one press
  friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class Turns : public RefreshTest, public ::testing::WithParamInterface<TurnCase> {};

// The first press is checked piece by piece. The loop then adds the remaining presses, starting at
// 1 because one is done, and the whole scene must be back as it was.
TEST_P(Turns, OnePressTurnsThePiecesAndAFullCycleRestoresThem) {
  const TurnCase& c = GetParam();
  load(sceneWithPieces(), c.level);
  auto start = places(c.level, c.pieces);
  auto everything = allPlaces();
  game.tap("Reset");
  auto now = places(c.level, c.pieces);
  for (int k = 0; k < c.pieces; ++k) EXPECT_EQ(now[k], start[c.after[k] - 1]) << "piece " << k + 1;
  for (int press = 1; press < c.pieces; ++press) game.tap("Reset");
  EXPECT_EQ(allPlaces(), everything) << "after " << c.pieces << " presses all stand as before";
}

// {3, 4, 2, 1} sends piece 1 to place 3, then 2, then 4, then home: one cycle through all four, so
// four presses restore it. {3, 1, 2} is a cycle of three. The name generator is needed for
// readable names, as gtest allows no spaces in them.
INSTANTIATE_TEST_SUITE_P(
    Levels, Turns,
    ::testing::Values(TurnCase{1, 4, {3, 4, 2, 1}}, TurnCase{3, 4, {3, 4, 2, 1}},
                      TurnCase{11, 4, {3, 4, 2, 1}}, TurnCase{7, 3, {3, 1, 2}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// After three presses the first piece is home again, but the marker stands with it and not at its
// own start of (0, -100, 0). That is why level 2 has no row in the turn table.
TEST_F(RefreshTest, Level2TurnCarriesTheMarkerWithTheFirstPiece) {
  load(sceneWithPieces(), 2);
  engine::Vec3 firstStart = pos("L2O1");
  for (int press = 1; press <= 3; ++press) {
    game.tap("Reset");
    EXPECT_EQ(pos("Diff"), pos("L2O1")) << "press " << press;
  }
  EXPECT_EQ(pos("L2O1"), firstStart);
  EXPECT_EQ(pos("Diff"), firstStart);
}

class CounterReset : public RefreshTest, public ::testing::WithParamInterface<int> {};

TEST_P(CounterReset, ZeroesTheTapCounterAndNothingElse) {
  load(sceneWithPieces(), GetParam());
  const engine::Scene* scene = game.engine.scene();
  auto everything = allPlaces();
  gc().count = 5;
  // A wrong verdict is set beforehand because an unset one could not show whether the reset had
  // cleared it.
  gc().setVerdict(false);
  game.tap("Reset");
  EXPECT_EQ(gc().count, 0);
  EXPECT_EQ(gc().answer, false);
  EXPECT_EQ(game.engine.scene(), scene) << "no reload";
  EXPECT_EQ(allPlaces(), everything);
}

INSTANTIATE_TEST_SUITE_P(Levels, CounterReset, ::testing::Values(5, 6));

// The reload needs a scene registered under its name with a file behind it, so this test writes
// one and does without load(), setting the two store keys itself.
TEST_F(RefreshTest, OtherLevelsReloadTheGameSceneOnTheStoredLevel) {
  auto dir = std::filesystem::temp_directory_path() / "qm_refresh_reload";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "game_scene.json") << sceneWithPieces();
  game.engine.addScene("Game Scene", dir / "game_scene.json");
  game.store.set("keygiven", 1);
  game.store.set("level", 4);
  ASSERT_FALSE(game.engine.loadScene("Game Scene"));
  game.run(1);
  engine::Vec3 authored = pos("L1O1");
  // Moving a piece and raising the counter leaves marks that only a fresh scene removes.
  place("L1O1", {9, 9, 9});
  gc().count = 3;
  game.tap("Reset");  // the load happens at the end of the release frame
  ASSERT_FALSE(game.engine.fatalError());
  // Gives the new scene its first frame, in which the label's authored "-" becomes "No.4". gc()
  // looks the controller up at each call, so the checks below reach the new one.
  game.run(1);
  EXPECT_EQ(pos("L1O1"), authored) << "the pieces stand where the scene puts them";
  EXPECT_EQ(gc().count, 0) << "a new controller";
  EXPECT_EQ(game.store.get("level"), 4);
  EXPECT_EQ(engine::textOf(&game.object("Label")), "No.4");
  EXPECT_TRUE(shown("P4"));
  std::filesystem::remove_all(dir);
}

}  // namespace
