// The scene loader refuses a bad file whole, with the file, the JSON pointer and the fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/headless_game.h"
#include "engine/scene_loader.h"

namespace {

// One row of the table of faults: a scene text, the JSON pointer its message has to give, and a
// part of the wording that has to follow. The pointer is empty when the text does not parse, as
// there is no tree to point into.
struct BadScene {
  const char* json;
  const char* pointer;
  const char* fault;
};

// Runs the one test body below once for each row, so a new fault needs only a new row.
class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWithOneMessageNamingThePlace) {
  app::HeadlessGame game;
  // The text is loaded straight from memory; "bad.json" is the name the messages use, and no such
  // file is needed.
  auto loaded = engine::loadSceneFromText(game.engine, GetParam().json, "bad.json", "Bad");
  EXPECT_EQ(loaded.scene, nullptr);
  std::string pointer = GetParam().pointer;
  // For "/objects" this gives "bad.json: /objects: ". The colon after the pointer makes the match
  // exact: a message about /objects/0 does not pass for one about /objects.
  std::string prefix = "bad.json: " + (pointer.empty() ? "" : pointer + ": ");
  EXPECT_EQ(loaded.error.rfind(prefix, 0), 0u) << loaded.error;
  // Only a part of the wording is compared, so a message may say more, such as which values are
  // accepted, without breaking its row.
  EXPECT_NE(loaded.error.find(GetParam().fault), std::string::npos) << loaded.error;
}

// Some rows rest on details. 4294967296 is 2 to the power 32, one more than an unsigned 32-bit
// number holds. "T" stands under both A and B, so the bare name is ambiguous and the message
// offers a path. A duplicate name is reported at the second object, the one that clashes. A click
// written as a single string is still reported at /click/0, as a list of one.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadSceneTest,
    ::testing::Values(
        BadScene{R"({"objects": [{"name": "A",)", "", "malformed JSON"},
        BadScene{R"({"objects": {}})", "/objects", "expected an array"},
        BadScene{R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour",
                 "unknown field \"colour\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "/objects/0/components/0/type", "unknown component type \"Nope\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "GameControl",
                   "fields": {"marc": "A"}}]}]})",
                 "/objects/0/components/0/fields/marc", "unknown field \"marc\""},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "GameControl",
                   "fields": {"count": "7"}}]}]})",
                 "/objects/0/components/0/fields/count", "expected a whole number"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "GameControl",
                   "fields": {"count": 4294967296}}]}]})",
                 "/objects/0/components/0/fields/count", "out of range"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "GameControl",
                   "fields": {"mark": "Tick"}}]}]})",
                 "/objects/0/components/0/fields/mark", "no object is named \"Tick\""},
        BadScene{R"({"objects": [{"name": "A", "children": [{"name": "T"}]},
                   {"name": "B", "children": [{"name": "T"}]},
                   {"name": "C", "components": [{"type": "GameControl",
                   "fields": {"mark": "T"}}]}]})",
                 "/objects/2/components/0/fields/mark", "use a path such as \"A/T\""},
        BadScene{R"({"objects": [{"name": "A"}, {"name": "A"}]})", "/objects/1",
                 "duplicate name \"A\""},
        BadScene{R"({"objects": [{"name": "A", "button": {"click": "GameControl.Nope"}},
                   {"name": "C", "components": [{"type": "GameControl"}]}]})",
                 "/objects/0/button/click/0", "GameControl has no operation \"Nope\""},
        BadScene{R"({"objects": [{"name": "A", "button": {"click": "GameControl.AnsTrue"}}]})",
                 "/objects/0/button/click/0", "no GameControl in the scene"},
        BadScene{R"({"objects": [{"name": "A", "collider": {"size": [0, 10]}}]})",
                 "/objects/0/collider/size", "must be positive"},
        BadScene{R"({"objects": [{"name": "A/B"}]})", "/objects/0/name", "hold no \"/\""},
        BadScene{R"({"objects": [{"name": "A", "image": {"color": "#12345"}}]})",
                 "/objects/0/image/color", "expected a colour"},
        BadScene{R"({"objects": [{"name": "A", "input": {"text": "A"}}]})", "/objects/0/input/text",
                 "has no text element"}));

TEST(SceneLoader, IncludedFileFaultsNameTheIncludedFile) {
  // Both files are overwritten on each run, so what an earlier run left in this folder does not
  // matter.
  auto dir = std::filesystem::temp_directory_path() / "qm_loader_include";
  std::filesystem::create_directories(dir / "levels");
  std::ofstream(dir / "levels" / "one.json") << R"({"object": {"name": "L1", "sise": [1, 1]},
      "solution": ["tap X"]})";
  std::ofstream(dir / "main.json") << R"({"objects": [{"include": "levels/one.json"}]})";
  app::HeadlessGame game;
  auto error = game.load(dir / "main.json");
  ASSERT_TRUE(error);
  // The pointer starts at the top of the included file, /object/sise, and not at the include in
  // main.json, so it can be followed in the file that needs the change.
  EXPECT_EQ(*error,
            (dir / "levels" / "one.json").string() + ": /object/sise: unknown field \"sise\"");
  EXPECT_EQ(game.engine.scene(), nullptr) << "nothing half-loads";
  // The same game loads again once the file is corrected: the failed load must leave nothing that
  // spoils the next one.
  std::ofstream(dir / "levels" / "one.json") << R"({"object": {"name": "L1", "size": [1, 1]}})";
  // load() returns a message only when it fails, so an empty optional means success.
  EXPECT_FALSE(game.load(dir / "main.json"));
  EXPECT_NE(game.engine.scene()->find("L1"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(SceneLoader, MissingFileIsNamed) {
  app::HeadlessGame game;
  auto error = game.load("/nonexistent/scene.json");
  ASSERT_TRUE(error);
  // The words in brackets are the system's own text for a missing file, so the path must be one
  // that does not exist.
  EXPECT_EQ(*error, "/nonexistent/scene.json: cannot be read (No such file or directory)");
}

}  // namespace
