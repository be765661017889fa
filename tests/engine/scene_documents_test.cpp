// The trees an engine keeps between loads: a load takes one only while the file, and every
// template file it imported, is byte for byte what the tree was made from; a bad file fails on
// every load as it does on a fresh engine; and scenes prepared ahead on the worker load the same.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/headless_game.h"

namespace {

namespace fs = std::filesystem;

class KeptTrees : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qm_kept_trees_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "levels");
    write("main.json", R"({"objects": [{"include": "levels/a.json"}]})");
    write("t.json", R"({"templates": {"mark": {"params": ["n"], "object": {"name": "M{n}"}}}})");
    level("Aa", "7");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << text;
  }
  // The level file: an object named `name` holding an instance of "mark" with n = `n`.
  void level(const std::string& name, const std::string& n) {
    write("levels/a.json", R"({"import": "../t.json", "object": {"name": ")" + name +
                               R"(", "children": [{"use": "mark", "with": {"n": )" + n + "}}]}}");
  }
  // The names under the scene's one root after `game` loads main.json, or the loader's message.
  std::string loaded(app::HeadlessGame& game) {
    if (auto error = game.load(dir_ / "main.json")) return *error;
    const auto& root = *game.engine.scene()->roots().at(0);
    std::string names = root.name();
    for (const auto& child : root.children()) names += "/" + child->name();
    return names;
  }
  std::string freshlyLoaded() {
    app::HeadlessGame fresh;
    return loaded(fresh);
  }

  fs::path dir_;
};

TEST_F(KeptTrees, AKeptTreeIsTakenOnlyWhileItsFilesAreAsTheyWere) {
  app::HeadlessGame game;
  ASSERT_EQ(loaded(game), "Aa/M7");
  // Each change keeps the file's size, so only its bytes tell it apart.
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::string expected;
  };
  const Change changes[] = {
      {"the level file", [&] { level("Bb", "7"); }, "Bb/M7"},
      {"an argument", [&] { level("Bb", "8"); }, "Bb/M8"},
      {"the imported templates file",
       [&] {
         write("t.json",
               R"({"templates": {"mark": {"params": ["n"], "object": {"name": "K{n}"}}}})");
       },
       "Bb/K8"},
  };
  for (const auto& c : changes) {
    c.apply();
    EXPECT_EQ(loaded(game), c.expected) << c.what;
    EXPECT_EQ(loaded(game), c.expected) << c.what << ", loaded again";
  }
}

TEST_F(KeptTrees, ABadFileFailsOnEveryLoadAsOnAFreshEngine) {
  app::HeadlessGame game;
  ASSERT_EQ(loaded(game), "Aa/M7");
  const std::pair<const char*, std::string> faults[] = {
      {"levels/a.json", R"({"object": {"name": "Aa", "children": [{"use": "nothing"}]}})"},
      {"levels/a.json", R"({"import": "../t.json", "object": {"name": "Aa", "bad": 1}})"},
      {"levels/a.json", R"({"object": )"},
      {"t.json", R"({"templates": {"mark": {"params": ["n"], "object": {"name": "M"}}}})"},
  };
  for (const auto& [file, text] : faults) {
    level("Aa", "7");
    ASSERT_EQ(loaded(game), "Aa/M7");
    write(file, text);
    std::string fresh = freshlyLoaded();
    ASSERT_NE(fresh, "Aa/M7") << text;
    EXPECT_EQ(loaded(game), fresh) << text;
    EXPECT_EQ(loaded(game), fresh) << text << ", loaded again";
    write("t.json", R"({"templates": {"mark": {"params": ["n"], "object": {"name": "M{n}"}}}})");
  }
  level("Aa", "7");
  EXPECT_EQ(loaded(game), "Aa/M7");
}

TEST_F(KeptTrees, ScenesPreparedAheadLoadAsTheFilesNowAre) {
  write("first.json", R"({"objects": [{"name": "First"}]})");
  app::HeadlessGame game;
  game.engine.addScene("First", dir_ / "first.json");
  game.engine.addScene("Main", dir_ / "main.json");
  // Loading First by name prepares Main on the worker; the change made meanwhile is the one
  // the load of Main finds.
  ASSERT_EQ(game.engine.loadScene("First"), std::nullopt);
  level("Cc", "9");
  ASSERT_EQ(game.engine.loadScene("Main"), std::nullopt);
  EXPECT_NE(game.engine.scene()->find("Cc/M9"), nullptr);
  ASSERT_EQ(game.engine.loadScene("First"), std::nullopt);
  write("levels/a.json", R"({"object": )");
  std::string fresh = freshlyLoaded();
  EXPECT_EQ(game.engine.loadScene("Main"), fresh);
  EXPECT_EQ(game.engine.scene()->name(), "First") << "the scene stays";
}

}  // namespace
