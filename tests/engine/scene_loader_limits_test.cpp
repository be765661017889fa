// The loader against hostile scene files: nothing hangs, swamps memory or overflows the stack,
// and every refusal names the file, the place and what is wrong.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/headless_game.h"
#include "engine/scene_loader.h"

namespace {

namespace fs = std::filesystem;

// Each test writes scene files into a scratch folder of its own, loads main.json through a new
// game and compares the whole message, prefix and pointer included, with an empty string standing
// for success.
class LoaderLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs that run side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("qm_loader_limits_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left this folder behind, and mkfifo and create_symlink fail
    // on a path that already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "levels");
    write("levels/leaf.json", R"({"object": {"name": "Leaf"}})");
    ::alarm(60);  // a blocking open would hang; fail instead
  }
  // The pending alarm is cancelled first; left running, it could end the whole process during a
  // later test that sets no alarm.
  void TearDown() override {
    ::alarm(0);
    fs::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next load. It creates no folders: a parent such as levels has to exist already.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // The loader's message for `main.json` holding `text`, or empty if it loaded.
  std::string load(const std::string& text) {
    write("main.json", text);
    // A new game for every call has no scene from an earlier load, so the null check below really
    // tells whether this load left something behind.
    app::HeadlessGame game;
    auto error = game.load(dir_ / "main.json");
    if (error) {
      EXPECT_EQ(game.engine.scene(), nullptr) << "nothing half-loads";
    }
    return error.value_or("");
  }
  // The same path that load() opens, since messages begin with the file as it was given.
  std::string main() const { return (dir_ / "main.json").string(); }

  fs::path dir_;
};

// An object with `depth` generations of children below it.
std::string nestedObject(int depth) {
  // Built with loops, so even 20,000 generations need no recursion here. Depth 2 gives three
  // objects, one inside the other: the two opened by the first loop and the innermost one.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  text += R"({"name": "N"})";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

// The outermost object is a level too, so nested(63) is a chain of 64 objects.
std::string nested(int depth) {
  return R"({"objects": [)" + nestedObject(depth) + "]}";
}

// Points at the innermost object of nested(depth): depth 2 gives /objects/0/children/0/children/0.
std::string childPointer(int depth) {
  std::string p = "/objects/0";
  for (int i = 0; i < depth; ++i) p += "/children/0";
  return p;
}

TEST_F(LoaderLimits, IncludesNameAFileUnderTheScenesFolder) {
  const std::string absolute = "is an absolute path; name a file under the scenes folder";
  const std::string up = "leaves the scenes folder through \"..\"";
  // "levels/.." would end at the scenes folder itself, yet it is refused like the paths that climb
  // out: the ".." is what counts, not where the path ends.
  const std::pair<std::string, std::string> cases[] = {
      {"/etc/passwd", absolute},   {"/dev/zero", absolute}, {"../main.json", up},
      {"levels/../../x.json", up}, {"levels/..", up},       {"", "names no file"},
  };
  for (const auto& [include, problem] : cases) {
    SCOPED_TRACE(include);
    EXPECT_EQ(load(R"({"objects": [{"include": ")" + include + R"("}]})"),
              main() + ": /objects/0/include: include \"" + include + "\" " + problem);
  }
  // The positive half: a plain path and one starting with "./" both reach the leaf file, so the
  // refusals above are not simply a matter of dots.
  EXPECT_EQ(load(R"({"objects": [{"include": "levels/leaf.json"}]})"), "");
  EXPECT_EQ(load(R"({"objects": [{"include": "./levels/leaf.json"}]})"), "");
}

TEST_F(LoaderLimits, TemplateImportsAreReadAsSceneFilesAre) {
  // Opening a pipe for reading normally waits for a writer, and none comes here, so the file's
  // kind has to be found out without such an open.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0644), 0);
  EXPECT_EQ(load(R"({"import": "fifo.json", "objects": []})"),
            (dir_ / "fifo.json").string() + ": is not a regular file");
  EXPECT_NE(load(R"({"import": "/etc/passwd", "objects": []})")
                .find("/import: import \"/etc/passwd\" is an absolute path"),
            std::string::npos);
  // The depth limit holds for an imported file as well, and the message names deep.json, not the
  // main.json that imports it.
  write("deep.json", R"({"templates": {"t": {"object": )" + std::string(1000, '[') +
                         std::string(1000, ']') + "}}}");
  EXPECT_EQ(load(R"({"import": "deep.json", "objects": []})"),
            (dir_ / "deep.json").string() + ": JSON nested deeper than 256 levels");
}

TEST_F(LoaderLimits, OnlyRegularFilesOfSaneSizeAreRead) {
  ASSERT_EQ(::mkfifo((dir_ / "levels" / "fifo.json").c_str(), 0644), 0);
  // The link is judged by what it leads to: a device whose data has no end, so reading until the
  // end of the file would not stop.
  fs::create_symlink("/dev/zero", dir_ / "levels" / "zero.json");
  fs::create_directory(dir_ / "levels" / "folder.json");
  // The file is created empty first because resize_file needs an existing one.
  write("levels/huge.json", "");
  fs::resize_file(dir_ / "levels" / "huge.json", engine::kMaxSceneFileBytes + 1);  // sparse
  const std::pair<std::string, std::string> cases[] = {
      {"fifo.json", "is not a regular file"},
      {"zero.json", "is not a regular file"},
      {"folder.json", "is not a regular file"},
      {"huge.json", "is too large"},
  };
  for (const auto& [name, problem] : cases) {
    SCOPED_TRACE(name);
    auto file = (dir_ / "levels" / name).string();
    // Only the size fault carries a tail giving the limit, so the expected text adds it for that
    // one case.
    EXPECT_EQ(load(R"({"objects": [{"include": "levels/)" + name + R"("}]})"),
              file + ": " + problem +
                  (problem == "is too large"
                       ? " (over " + std::to_string(engine::kMaxSceneFileBytes) + " bytes)"
                       : ""));
    // The same file given as the scene itself.
    app::HeadlessGame game;
    auto error = game.load(file);
    ASSERT_TRUE(error);
    // rfind from position 0 is a "starts with" test, so the size tail need not be spelled out
    // again.
    EXPECT_EQ(error->rfind(file + ": " + problem, 0), 0u) << *error;
  }
}

TEST_F(LoaderLimits, ObjectsNestAtMostSixtyFourDeep) {
  // 63 generations below the root make 64 objects, the deepest chain allowed.
  EXPECT_EQ(load(nested(engine::kMaxObjectDepth - 1)), "");
  // One more object is the 65th. Its text is only 131 JSON levels deep (the file, the list, 65
  // objects and 64 child lists), under the 256 of the parser, so it is the object limit that
  // answers here.
  EXPECT_EQ(load(nested(engine::kMaxObjectDepth)), main() + ": " +
                                                       childPointer(engine::kMaxObjectDepth) +
                                                       ": objects nested deeper than 64 levels");
  // Includes count where they stand.
  write("levels/deep.json", R"({"object": )" + nestedObject(engine::kMaxObjectDepth - 1) + "}");
  // The included object takes the place of /objects/0, so its 64 levels just fit; under "Up" in
  // the next check the same file starts one level lower and reaches 65.
  EXPECT_EQ(load(R"({"objects": [{"include": "levels/deep.json"}]})"), "");
  EXPECT_NE(load(R"({"objects": [{"name": "Up", "children": [{"include": "levels/deep.json"}]}]})")
                .find("objects nested deeper than 64 levels"),
            std::string::npos);
  // 20,000 generations: refused while parsing, without deep recursion or quadratic memory.
  EXPECT_EQ(load(nested(20000)), main() + ": JSON nested deeper than 256 levels");
  // Plain arrays in a field are no objects, so the object limit does not see them; the JSON limit
  // has to.
  std::string arrays = R"({"objects": [{"name": "A", "components": [{"type": "GameControl",
      "fields": {"mark": )" +
                       std::string(100000, '[') + std::string(100000, ']') + "}}]}]}";
  EXPECT_EQ(load(arrays), main() + ": JSON nested deeper than 256 levels");
}

// The depth is watched as the text is parsed; what only looks like the end of a string or the
// start of a comment must not hide the nesting after it.
TEST_F(LoaderLimits, DeepNestingIsFoundPastStringsAndCommentsThatLookLikeEnds) {
  // 300 arrays pass the limit of 256 by themselves, whatever surrounds them.
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // Each entry would mislead a careless scan: comment marks inside strings, an escaped backslash
  // right before the closing quote, an escaped quote that ends nothing, and braces inside real
  // comments.
  const char* before[] = {
      R"("// no comment")", R"("/* no comment")",  R"("a backslash \\")",
      R"("a quote \" [")",  "/* a comment { */ 1", "1 // a comment {\n",
  };
  for (const char* b : before) {
    SCOPED_TRACE(b);
    // The list goes on after the entry on the same line, so a "//" wrongly taken for a comment
    // would swallow all the brackets. The last entry brings its own newline, which ends its
    // comment before the comma.
    std::string text =
        std::string(R"({"objects": [{"name": "A", "notes": [)") + b + ", " + deep + "]}]}";
    EXPECT_EQ(load(text), main() + ": JSON nested deeper than 256 levels");
  }
  EXPECT_EQ(load(R"({"objects": [{"name": "A", "notes": ")" + std::string(300, '[') + R"("}]})"),
            "")
      << "brackets in a string are text";
}

TEST_F(LoaderLimits, AScenePullsInAtMostSoManyIncludes) {
  // Every parent has its own name and a single include, because siblings may not share a name and
  // all the included objects are called Leaf.
  auto scene = [](int parents) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < parents; ++i)
      text += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
              R"(", "children": [{"include": "levels/leaf.json"}]})";
    return text + "]}";
  };
  EXPECT_EQ(load(scene(engine::kMaxIncludes)), "");
  // Parents are numbered from 0, so the first include over the limit stands under the parent whose
  // index equals the limit. The same file is counted each time it is included.
  EXPECT_EQ(load(scene(engine::kMaxIncludes + 1)),
            main() + ": /objects/" + std::to_string(engine::kMaxIncludes) +
                "/children/0/include: include \"levels/leaf.json\" is one more than the " +
                std::to_string(engine::kMaxIncludes) + " a scene may have");
}

}  // namespace
