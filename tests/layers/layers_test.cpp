// The layers of the README's Layout section, kept: the real tree follows its table, and the
// check finds what a tree that breaks it does wrong.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layer_table.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(QM_ASSETS).parent_path();

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST(Layers, EveryIncludeOfTheTreeFollowsTheReadmesLayerTable) {
  std::string error;
  auto layout = layers::readLayout(readAll(kRoot / "README.md"), error);
  ASSERT_TRUE(layout) << error;
  std::vector<std::string> found = layers::violations(kRoot, *layout);
  EXPECT_TRUE(found.empty()) << joined(found);
}

// A small tree of its own, written into a temporary folder.
class SmallTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qm-layers-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  std::vector<std::string> check(const std::string& readme) {
    std::string error;
    auto layout = layers::readLayout(readme, error);
    EXPECT_TRUE(layout) << error;
    return layout ? layers::violations(root_, *layout) : std::vector<std::string>{"no layout"};
  }
  fs::path root_;
};

const char* kReadme = R"(# A game
## Layout

| folder | what lives there |
|---|---|
| `app/` | the assembly |
| `backends/sdl/`, `backends/web/` | backends |
| `engine/` | the engine |
| `platform/` | below |

| folder | may include |
|---|---|
| `app/` | everything but `backends/web/` |
| `backends/sdl/` | `engine/`, `platform/` |
| `backends/web/` | `backends/sdl/` (it extends it), `engine/` |
| `engine/` | `platform/` but not `platform/fake.h` |
| `platform/` | nothing of ours |

## Next section
| `build/` | a table outside Layout is not read |
)";

TEST_F(SmallTree, FindsEachArrowTheTableDoesNotList) {
  write("platform/io.h", "");
  write("platform/fake.h", "#include \"platform/io.h\"\n");
  write("engine/engine.h", "#include \"platform/io.h\"\n#include <vector>\n");
  write("backends/sdl/window.cpp", "#include \"engine/engine.h\"\n#include \"window.h\"\n");
  write("backends/sdl/window.h", "");
  write("app/main.cpp", "#include \"backends/sdl/window.h\"\n#include \"engine/engine.h\"\n");
  write("build/asan/gen.cpp", "#include \"backends/web/page.h\"\n");  // build trees are not read
  EXPECT_EQ(joined(check(kReadme)), "");

  struct Case {
    std::string file, text, expected;
  };
  const std::vector<Case> cases = {
      {"platform/up.cpp", "#include \"engine/engine.h\"\n",
       "platform/up.cpp:1 includes engine/engine.h, but platform/ may include nothing of ours\n"},
      {"engine/ok.cpp", "// one\n  #  include \"platform/fake.h\"\n",
       "engine/ok.cpp:2 includes platform/fake.h, but engine/ may include platform/ but not "
       "platform/fake.h\n"},
      {"backends/sdl/both.cpp", "#include \"backends/web/page.h\"\n",
       "backends/sdl/both.cpp:1 includes backends/web/page.h, but backends/sdl/ may include "
       "engine/, platform/\n"},
      {"app/web.cpp", "#include \"backends/web/page.h\"\n",
       "app/web.cpp:1 includes backends/web/page.h, but app/ may include everything but not "
       "backends/web/\n"},
      {"tools/x.cpp", "",
       "tools/ is not in the layout table\ntools/x.cpp: its folder tools/ has "
       "no row in the layer table\n"},
  };
  write("backends/web/page.h", "#include \"backends/sdl/window.h\"\n");
  for (const Case& c : cases) {
    write(c.file, c.text);
    EXPECT_EQ(joined(check(kReadme)), c.expected) << c.file;
    fs::remove(root_ / c.file);
    if (fs::is_empty((root_ / c.file).parent_path())) fs::remove((root_ / c.file).parent_path());
  }
}

TEST_F(SmallTree, AReadmeWithoutTheTablesIsRefusedNamingTheMissingOne) {
  std::string error;
  EXPECT_FALSE(layers::readLayout("# A game\n## Layout\n\nNo tables.\n", error));
  EXPECT_EQ(error, "no \"| folder | what lives there |\" table under ## Layout");
  EXPECT_FALSE(layers::readLayout(
      "## Layout\n| folder | what lives there |\n|---|---|\n| `app/` | it |\n", error));
  EXPECT_EQ(error, "no \"| folder | may include |\" table under ## Layout");
}

}  // namespace
