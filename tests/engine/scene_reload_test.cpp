// Developer mode's live reload, as an author meets it: a real game scene with levels and a
// template in a temporary folder, watched through inotify, saved in the ways editors save, and
// broken and mended while a level is played.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/headless_game.h"
#include "app/scene_watch.h"
#include "core/level_control.h"
#include "engine/scene_reload.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::trunc) << text;
}

// `extra` goes among the panel's own keys.
std::string level(int n, const std::string& question, const std::string& extra = "") {
  return R"({"import": ["../templates.json"], "object": {"name": "Level)" + std::to_string(n) +
         R"(", )" + extra +
         R"("shown": false, "children": [{"use": "question", "with": {"text": ")" + question +
         R"("}}]}})";
}

std::string templates(const std::string& textField) {
  return R"({"templates": {"question": {"params": ["text"],
      "object": {"name": "Question", "size": [600, 100], ")" +
         textField + R"(": {"text": {"param": "text"}}}}}})";
}

// The frame around three level panels, as the game scene has it; "Home" leads into it.
constexpr const char* kGameScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl", "fields": {"TruePanel": "TruePanel"}}]},
  {"name": "Sequencer", "components": [{"type": "LevelControl", "fields": {
      "Levels": [null, "Level1", "Level2", "Level3"], "levelText": "Label",
      "insufficient": "Insufficient", "PassedAll": "PassedAll"}}]},
  {"name": "Label", "text": ""},
  {"name": "TruePanel", "shown": false},
  {"name": "Insufficient", "shown": false},
  {"name": "PassedAll", "shown": false},
  {"repeat": {"n": {"from": 1, "to": 3}}, "each": {"include": "levels/level{n:02}.json"}}
]})";
constexpr const char* kHome = R"({"objects": [{"name": "Menu"}]})";

class SceneReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quillmaze-reload-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(scenes() / "levels");
    write(scenes() / "game_scene.json", kGameScene);
    write(scenes() / "home.json", kHome);
    write(scenes() / "templates.json", templates("text"));
    for (int n = 1; n <= 3; ++n) write(levelFile(n), level(n, "Question " + std::to_string(n)));
    game_ = std::make_unique<app::HeadlessGame>(dir_);
    ASSERT_TRUE(app::watchScenes(game_->engine, scenes()));
  }
  void TearDown() override {
    game_.reset();
    fs::remove_all(dir_);
  }

  fs::path scenes() const { return dir_ / "scenes"; }
  fs::path levelFile(int n) const {
    return scenes() / "levels" / ("level0" + std::to_string(n) + ".json");
  }
  app::HeadlessGame& game() { return *game_; }

  // The player on level `n` of the game scene.
  void playLevel(int n) {
    game().store.set("level", n);
    auto error = game().engine.loadScene("Game Scene");
    ASSERT_FALSE(error) << *error;
    game().run(1);
  }
  // Frames enough for a save to settle and be loaded.
  void settle() { game().run(static_cast<int>(engine::kSettleSeconds * 60) + 2); }

  std::string question(int n) {
    auto* q = game().engine.scene()->find("Level" + std::to_string(n) + "/Question");
    return q ? engine::textOf(q) : "<no question>";
  }
  // Where the player is: the panel shown, the label and the sequencer's level agree on it.
  void expectOnLevel(int n) {
    auto* scene = game().engine.scene();
    ASSERT_EQ(scene->name(), "Game Scene");
    EXPECT_EQ(scene->findComponent<core::LevelControl>()->currentLevel(), n);
    EXPECT_EQ(engine::textOf(scene->find("Label")), "No." + std::to_string(n));
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(scene->find("Level" + std::to_string(i))->shown(), i == n) << "Level" << i;
  }
  // A handle on the scene now on screen: it reads as absent once that scene is replaced.
  engine::ObjectRef sceneNow() {
    return engine::ObjectRef(game().engine.scene()->roots().front().get());
  }
  // The words of the error on screen, when one is.
  engine::Object* errorShown() {
    auto* o = game().engine.scene()->find(std::string(engine::kErrorObject) + "/Message");
    return o && o->shownInScene() ? o : nullptr;
  }

  fs::path dir_;
  std::unique_ptr<app::HeadlessGame> game_;
};

// Each way an editor saves, one after the other on the level being played: each is seen as
// one change, loaded once it has settled, and the player is still on the level.
TEST_F(SceneReloadTest, EachWayAnEditorSavesReloadsTheLevelAndKeepsThePlayerOnIt) {
  playLevel(2);
  ASSERT_EQ(question(2), "Question 2");
  struct Save {
    const char* how;
    std::function<void(const fs::path&, const std::string&)> save;
  };
  const Save saves[] = {
      {"written in place", [](const fs::path& f, const std::string& t) { write(f, t); }},
      {"written beside and renamed over",
       [](const fs::path& f, const std::string& t) {
         fs::path temp = f.parent_path() / ".level02.json.swp";
         write(temp, t);
         fs::rename(temp, f);
       }},
      {"deleted, and written again a frame later",
       [this](const fs::path& f, const std::string& t) {
         fs::remove(f);
         game().run(1);  // the deletion is seen before the new file is there
         write(f, t);
       }},
  };
  int edit = 0;
  for (const Save& s : saves) {
    SCOPED_TRACE(s.how);
    std::string text = "Edited " + std::to_string(++edit);
    engine::ObjectRef before = sceneNow();
    s.save(levelFile(2), level(2, text));
    game().run(2);
    EXPECT_TRUE(before) << "loaded before the save settled";
    settle();
    EXPECT_FALSE(before) << "not loaded again";
    EXPECT_EQ(question(2), text);
    expectOnLevel(2);
    EXPECT_EQ(errorShown(), nullptr) << "an editor's half-done save was loaded";
    EXPECT_EQ(game().engine.sceneReload()->error(), "");
  }
  EXPECT_EQ(game().store.get("level"), 2);
}

// A template a level uses, changed: the level is made again from it.
TEST_F(SceneReloadTest, ASavedTemplateRemakesTheLevelsThatUseIt) {
  playLevel(3);
  std::string renamed = templates("text");
  renamed.replace(renamed.find("\"Question\""), 10, "\"Asked\"");
  write(scenes() / "templates.json", renamed);
  settle();
  EXPECT_NE(game().engine.scene()->find("Level3/Asked"), nullptr);
  EXPECT_EQ(game().engine.scene()->find("Level3/Question"), nullptr);
  expectOnLevel(3);
}

// Files that do not load: the level played stays as it was (the same scene, still stepping),
// the loader's one line is on screen over it, and the mended file loads.
TEST_F(SceneReloadTest, ABrokenFileIsNamedOnScreenTheLastGoodLevelPlaysOnAndTheMendLoads) {
  playLevel(2);
  struct Break {
    const char* what;
    fs::path file;
    std::string text;
    std::string message;  // how the line on screen begins
  };
  const Break breaks[] = {
      {"malformed JSON", levelFile(2), level(2, "Half").substr(0, 40),
       "levels/level02.json: malformed JSON: "},
      {"an unknown field", levelFile(2), level(2, "x", R"("colour": 1, )"),
       "levels/level02.json: /object/colour: unknown field \"colour\""},
      {"a template gone wrong", scenes() / "templates.json", templates("txet"),
       "levels/level01.json: /object/children/0/txet: unknown field \"txet\"; made by "},
  };
  int mend = 0;
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.what);
    engine::ObjectRef good = sceneNow();
    std::ifstream in(b.file);
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write(b.file, b.text);
    settle();
    ASSERT_TRUE(good) << "the last good level was not kept";
    auto* shown = errorShown();
    ASSERT_NE(shown, nullptr) << "no error on screen";
    EXPECT_EQ(engine::textOf(shown).rfind(b.message, 0), 0u) << engine::textOf(shown);
    EXPECT_EQ(engine::textOf(shown).find('\n'), std::string::npos) << "not one line";
    EXPECT_EQ(engine::textOf(shown), game().engine.sceneReload()->error());
    EXPECT_EQ(game().engine.scene()->roots().back().get(), shown->parent())
        << "drawn under the level";
    game().run(30);
    EXPECT_FALSE(game().engine.fatalError());
    expectOnLevel(2);

    std::string mended = "Mended " + std::to_string(++mend);
    write(b.file, b.file == levelFile(2) ? level(2, mended) : original);
    settle();
    EXPECT_FALSE(good) << "not loaded again";
    EXPECT_EQ(errorShown(), nullptr);
    EXPECT_EQ(game().engine.sceneReload()->error(), "");
    if (b.file == levelFile(2)) {
      EXPECT_EQ(question(2), mended);
    }
    expectOnLevel(2);
  }
}

// A second fault while one is shown replaces the line; there is one bar, not two.
TEST_F(SceneReloadTest, ANewFaultReplacesTheLineOnScreen) {
  playLevel(1);
  write(levelFile(1), "{");
  settle();
  write(levelFile(3), level(3, "x", R"("colour": 1, )"));
  settle();
  ASSERT_NE(errorShown(), nullptr);
  EXPECT_NE(engine::textOf(errorShown()).find("level01.json"), std::string::npos)
      << "the first fault in scene order is the one the loader names";
  write(levelFile(1), level(1, "Mended"));
  settle();
  ASSERT_NE(errorShown(), nullptr);
  EXPECT_NE(engine::textOf(errorShown()).find("level03.json"), std::string::npos);
  EXPECT_EQ(game().engine.scene()->findAllNamed(engine::kErrorObject).size(), 1u);
}

// A message that quotes a long piece of the file is cut to a few lines on screen, so the bar
// never covers the level; the whole of it is kept for the log.
TEST_F(SceneReloadTest, ALongMessageIsCutShortOnScreen) {
  playLevel(1);
  std::string key(1000, 'k');
  write(levelFile(1), level(1, "x", "\"" + key + "\": 1, "));
  settle();
  ASSERT_NE(errorShown(), nullptr);
  std::string line = engine::textOf(errorShown());
  EXPECT_LT(line.size(), 400u);
  EXPECT_EQ(line.substr(line.size() - 3), "\u2026");
  EXPECT_EQ(line.rfind("levels/level01.json: /object/kkk", 0), 0u) << line;
  EXPECT_NE(game().engine.sceneReload()->error().find(key), std::string::npos);
}

// In developer mode a scene the game asks for that does not load ends nothing: the player stays
// where they were, told why, and the mended data takes them where they were going.
TEST_F(SceneReloadTest, ASceneAskedForThatDoesNotLoadLeavesThePlayerWhereTheyWereUntilMended) {
  ASSERT_FALSE(game().engine.loadScene("Home"));
  game().run(1);
  write(levelFile(3), "{\"object\": ");
  settle();  // Home uses no level: it loads again, and nothing is wrong with it
  EXPECT_EQ(errorShown(), nullptr);
  game().store.set("level", 3);
  game().engine.requestSceneLoad("Game Scene");
  game().run(1);
  EXPECT_FALSE(game().engine.fatalError());
  EXPECT_EQ(game().engine.scene()->name(), "Home");
  ASSERT_NE(errorShown(), nullptr);
  EXPECT_NE(engine::textOf(errorShown()).find("level03.json"), std::string::npos);
  write(levelFile(3), level(3, "Mended"));
  settle();
  expectOnLevel(3);
  EXPECT_EQ(question(3), "Mended");
}

// The front end's own check (the desktop's: clips and emoji) applies to every scene the reload
// loads, the one on screen and the one the game asks for; a scene it refuses is a fault like one
// that does not load.
TEST_F(SceneReloadTest, ASceneTheFrontEndRefusesIsAFaultLikeOneThatDoesNotLoad) {
  game().engine.sceneReload()->setCheck(
      [](const engine::Scene& s, const fs::path& file) -> std::optional<std::string> {
        auto* q = s.find("Level2/Question");
        if (q && engine::textOf(q) == "Refused") return file.string() + ": Level2 refused";
        return std::nullopt;
      });
  playLevel(2);
  engine::ObjectRef good = sceneNow();
  write(levelFile(2), level(2, "Refused"));
  settle();
  EXPECT_TRUE(good) << "the last good level was not kept";
  ASSERT_NE(errorShown(), nullptr);
  EXPECT_EQ(engine::textOf(errorShown()), "game_scene.json: Level2 refused");
  expectOnLevel(2);
  game().engine.requestSceneLoad("Game Scene");  // the level's reset loads its scene again
  game().run(1);
  EXPECT_TRUE(good);
  EXPECT_FALSE(game().engine.fatalError());
  ASSERT_NE(errorShown(), nullptr);
  write(levelFile(2), level(2, "Mended"));
  settle();
  EXPECT_FALSE(good);
  EXPECT_EQ(errorShown(), nullptr);
  EXPECT_EQ(question(2), "Mended");
}

// Without developer mode nothing is watched, and a load that fails still ends the game.
TEST(SceneReloadOff, WithoutDeveloperModeAFailedLoadEndsTheGame) {
  app::HeadlessGame game;
  game.engine.addScene("Broken", "/nonexistent/broken.json");
  ASSERT_FALSE(game.loadText(kHome, "Home"));
  game.engine.requestSceneLoad("Broken");
  game.run(1);
  EXPECT_EQ(game.engine.sceneReload(), nullptr);
  ASSERT_TRUE(game.engine.fatalError());
  EXPECT_NE(game.engine.fatalError()->find("broken.json"), std::string::npos);
}

}  // namespace
