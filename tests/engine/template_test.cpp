// Scene templates: what an instance, a repeat and their overrides expand to, and the faults
// of bad template data, each named by file, JSON pointer, template and instance.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/headless_game.h"
#include "engine/scene_loader.h"
#include "engine/template_expander.h"
#include "engine/template_syntax.h"

namespace {

using Json = nlohmann::json;

struct Expanded {
  Json tree;  // null on failure
  std::string error;
};

// The file `text` expanded, as the loader parses and expands a file, read back as nlohmann's
// tree.
Expanded expandText(const std::string& text, const std::string& label,
                    const std::filesystem::path& dir, const std::filesystem::path& root = {}) {
  engine::ArenaTree tree;
  std::uint32_t written = 0;
  if (auto error =
          tree.parse(text, engine::kMaxJsonDepth, label, engine::templates::kTemplateKeys, written))
    return {nullptr, *error};
  auto e = engine::expandTemplates(tree.root(), tree, label, dir, nullptr, true, root);
  return {e.tree.toJson(), e.error};
}

Json expand(const std::string& text) {
  auto e = expandText(text, "t.json", ".");
  EXPECT_EQ(e.error, "");
  return e.tree;
}

// A level button, a lock laid over it, and an answer row that makes two siblings.
const char* kTemplates = R"("templates": {
  "button": {"params": ["n", "x", "y"], "defaults": {"color": "#ffffff"},
             "object": {"name": "L{n}", "position": [{"param": "x"}, {"param": "y"}],
                        "image": {"shape": "rect", "color": {"param": "color"}},
                        "button": {"click": "MenuScript.Level{n}"},
                        "children": [{"name": "Tick{n}", "shown": false}]}},
  "row": {"params": ["level"],
          "objects": [{"name": "Field", "input": {"text": "Level{level}/Field/Typed"},
                       "children": [{"name": "Typed", "text": {"text": "", "color": "#000000"}}]},
                      {"name": "OK", "button": {"click": "GameControl.WordEnterdLv{level}"}}]}
})";

// kTemplates is a bare "templates" member without outer braces, so it can stand beside an objects
// list here and be wrapped as a library file of its own in a later test.
std::string scene(const std::string& objects) {
  return std::string("{") + kTemplates + R"(, "objects": )" + objects + "}";
}

TEST(Templates, AnInstanceSplicesItsArgumentsAndTakesDefaults) {
  Json t = expand(scene(R"([{"use": "button", "with": {"n": 17, "x": -240, "y": 300.5}}])"));
  // The definitions are used up by the expansion; the loader would otherwise meet them as scene
  // data.
  ASSERT_FALSE(t.contains("templates"));
  const Json& b = t["objects"][0];
  // Inside a string the argument is written as text: L{n} with 17 gives "L17".
  EXPECT_EQ(b["name"], "L17");
  // A value that is just a "param" object is replaced by the argument itself, so -240 and 300.5
  // stay numbers instead of becoming strings.
  EXPECT_EQ(b["position"], Json::parse("[-240, 300.5]"));
  // The instance passes no color, so the template's default fills it in.
  EXPECT_EQ(b["image"]["color"], "#ffffff");
  EXPECT_EQ(b["button"]["click"], "MenuScript.Level17");
  EXPECT_EQ(b["children"][0]["name"], "Tick17");
}

TEST(Templates, RepeatLaysInstancesOutOnAGridAndMakesLists) {
  // The instances have no "with": the repeat variable n fills the parameter of the same name, and
  // the grid provides x and y.
  Json t = expand(scene(R"([
    {"repeat": {"n": {"from": 1, "to": 7}}, "use": "button",
     "grid": {"columns": 3, "origin": [-100, 50], "step": [100, -60], "skip": 1}},
    {"name": "Controllers", "components": [{"type": "MenuScript", "fields": {
      "checkBox": [{"repeat": {"n": {"from": 1, "to": 3}}, "each": "Tick{n}"}, "Extra"],
      "odd": [{"repeat": {"k": [9, 7]}, "each": {"name": "N{k}"}}]}}]}])"));
  const Json& objs = t["objects"];
  // Seven buttons and the Controllers object: the repeat is replaced by its results in the same
  // list, not by a list inside the list.
  ASSERT_EQ(objs.size(), 8u);
  // Cells 1..7 of a three-column grid: L1 second in the first row, L3 first in the second.
  EXPECT_EQ(objs[0]["position"], Json::parse("[0, 50]"));
  // n = 3 is the third instance, index 2; the skipped cell makes it cell 3, which is column 0 of
  // row 1. So x = -100 + 0 * 100 = -100 and y = 50 + 1 * -60 = -10.
  EXPECT_EQ(objs[2]["position"], Json::parse("[-100, -10]"));
  EXPECT_EQ(objs[6]["name"], "L7");
  // n = 7 has index 6 and lands in cell 7, column 1 of row 2: x = -100 + 100 = 0 and y = 50 - 2 *
  // 60 = -70.
  EXPECT_EQ(objs[6]["position"], Json::parse("[0, -70]"));
  const Json& fields = objs[7]["components"][0]["fields"];
  // A repeat with "each" makes plain values as well as objects, and the entry written after it
  // keeps its place behind them.
  EXPECT_EQ(fields["checkBox"], Json::parse(R"(["Tick1", "Tick2", "Tick3", "Extra"])"));
  // Listed values are taken in the order given, 9 before 7, without sorting.
  EXPECT_EQ(fields["odd"], Json::parse(R"([{"name": "N9"}, {"name": "N7"}])"));
}

TEST(Templates, APaddedSpliceWritesWholeNumbersWithLeadingZeros) {
  Json t = expand(scene(R"([{"name": "P", "components": [{"type": "MenuScript", "fields": {
      "files": [{"repeat": {"n": [7, 10, 120, -3, 4.0]}, "each": "level{n:02}-{n:003}.json"}],
      "brace": [{"repeat": {"n": [5]}, "each": "{{n:02}}{n}"}]}}]}])"));
  const Json& fields = t["objects"][0]["components"][0]["fields"];
  EXPECT_EQ(fields["files"], Json::parse(R"(["level07-007.json", "level10-010.json",
      "level120-120.json", "level-03--003.json", "level04-004.json"])"));
  EXPECT_EQ(fields["brace"], Json::parse(R"(["{n:02}5"])")) << "doubled braces stay literal";
}

TEST(Templates, InstancesOverrideFieldsAddChildrenAndEditWhatTheyMake) {
  // An instance can change what its template makes in three ways: fields beside "use" are merged
  // into the object, its "children" are added to those of the template, and "edit" reaches deeper
  // objects by path. Paths use the finished names, hence L120/Tick120 and not Tick{n}. A null
  // removes what it is set on.
  Json t = expand(scene(R"([
    {"use": "button", "with": {"n": 120, "x": 0, "y": 0}, "shown": false,
     "image": {"color": "#ff0000", "shape": null}, "children": [{"name": "Badge"}],
     "edit": {"L120/Tick120": null}},
    {"name": "Level24", "children": [
      {"use": "row", "with": {"level": 24}, "edit": {"Field/Typed": {"text": {"color": "#e63946"}},
                                                     "OK": {"position": [220, -380]}}}]}])"));
  const Json& b = t["objects"][0];
  EXPECT_EQ(b["shown"], false);
  // The merge goes field by field: the colour is replaced, and the null takes the template's shape
  // away altogether instead of leaving a null in the tree.
  EXPECT_EQ(b["image"], Json::parse(R"({"color": "#ff0000"})"));
  ASSERT_EQ(b["children"].size(), 1u) << "the tick removed, the badge added";
  EXPECT_EQ(b["children"][0]["name"], "Badge");
  const Json& level = t["objects"][1]["children"];
  // The row makes two siblings, and both go directly into the child list of Level24.
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[0]["input"]["text"], "Level24/Field/Typed");
  // Only the colour was edited; the empty text from the template has to survive beside it.
  EXPECT_EQ(level[0]["children"][0]["text"], Json::parse(R"({"text": "", "color": "#e63946"})"));
  EXPECT_EQ(level[1]["button"]["click"], "GameControl.WordEnterdLv24");
  // An edit may also add a field that the template does not have, here a position for OK.
  EXPECT_EQ(level[1]["position"], Json::parse("[220, -380]"));
}

// Braces mean something only in template bodies and instances. A scene text or a solution line may
// contain them freely, and the tree has to come back equal to the parsed input.
TEST(Templates, DataOutsideTemplatesIsTakenAsWritten) {
  const char* text = R"({"objects": [{"name": "A", "text": "{braces} stay", "notes": "{x}"}],
                         "solution": ["type A \"{1}\""]})";
  EXPECT_EQ(expand(text), Json::parse(text));
}

TEST(Templates, ImportsAreReadRelativeToTheFileAndOnceEach) {
  auto dir = std::filesystem::temp_directory_path() / "qm_templates_import";
  std::filesystem::create_directories(dir / "levels");
  std::ofstream(dir / "base.json") << R"({"templates": {"dot": {"params": ["n"],
      "object": {"name": "D{n}"}}}})";
  std::ofstream(dir / "more.json") << R"({"import": "base.json", "templates": {"pair": {
      "params": ["n"], "objects": [{"use": "dot", "with": {"n": {"param": "n"}}},
                                   {"name": "E{n}"}]}}})";
  std::ofstream(dir / "levels" / "level01.json") << R"({"import": ["../base.json", "../more.json"],
      "object": {"name": "Level1", "children": [{"use": "pair", "with": {"n": 5}}]}})";
  auto e = expandText(Json::parse(std::ifstream(dir / "levels" / "level01.json")).dump(),
                      (dir / "levels" / "level01.json").string(), dir / "levels", dir);
  EXPECT_EQ(e.error, "");
  EXPECT_EQ(e.tree, Json::parse(R"({"object": {"name": "Level1", "children": [
                                      {"name": "D5"}, {"name": "E5"}]}})"));
  std::filesystem::remove_all(dir);
}

// The files of one load that import the same names from one folder and define no templates
// of their own share what those imports define; a file in another folder, one with templates of
// its own and one that imports nothing each get what they themselves import.
TEST(Templates, FilesOfALoadShareImportsOnlyWhereTheyImportAlike) {
  const auto dir = std::filesystem::temp_directory_path() / "qm_templates_shared";
  std::filesystem::remove_all(dir);
  for (const char* folder : {"a", "b"}) std::filesystem::create_directories(dir / folder);
  std::ofstream(dir / "a" / "t.json") << R"({"templates": {"mark": {"object": {"name": "A"}}}})";
  std::ofstream(dir / "b" / "t.json") << R"({"templates": {"mark": {"object": {"name": "B"}}}})";
  auto level = [&](const char* file, const std::string& body) {
    std::ofstream(dir / file) << "{" << body << "}";
  };
  const std::string marked = R"("children": [{"use": "mark"}])";
  level("a/one.json", R"("import": "t.json", "object": {"name": "One", )" + marked + "}");
  level("a/two.json", R"("import": ["t.json"], "object": {"name": "Two", )" + marked + "}");
  level("b/three.json", R"("import": "t.json", "object": {"name": "Three", )" + marked + "}");
  level("a/four.json", R"("import": "t.json", "templates": {"own": {"object": {"name": "Own"}}},
      "object": {"name": "Four", "children": [{"use": "mark"}, {"use": "own"}]})");
  level("a/five.json", R"("object": {"name": "Five", )" + marked + "}");
  auto load = [&](const std::string& includes) {
    std::ofstream(dir / "scene.json") << R"({"objects": [)" << includes << "]}";
    app::HeadlessGame game;
    return engine::loadSceneFromFile(game.engine, dir / "scene.json", "S");
  };
  auto loaded = load(R"({"include": "a/one.json"}, {"include": "a/two.json"},
                        {"include": "b/three.json"}, {"include": "a/four.json"})");
  ASSERT_NE(loaded.scene, nullptr) << loaded.error;
  for (const char* path : {"One/A", "Two/A", "Three/B", "Four/A", "Four/Own"})
    EXPECT_NE(loaded.scene->find(path), nullptr) << path;
  EXPECT_EQ(loaded.scene->find("Three/A"), nullptr);
  auto unimported = load(R"({"include": "a/one.json"}, {"include": "a/five.json"})");
  EXPECT_EQ(unimported.scene, nullptr);
  EXPECT_EQ(unimported.error,
            (dir / "a/five.json").string() + ": /object/children/0/use: unknown template \"mark\"");
  std::filesystem::remove_all(dir);
}

TEST(Templates, TheLoaderSeesTheExpandedSceneAndItsBindings) {
  app::HeadlessGame game;
  // The button's click names an operation of GameControl, whose object comes later in the list, so
  // bindings have to be resolved against the whole expanded scene and not object by object.
  auto loaded = engine::loadSceneFromText(game.engine, scene(R"([
    {"name": "Level24", "children": [{"use": "row", "with": {"level": 24}}]},
    {"name": "Controllers", "components": [{"type": "GameControl"}]}])"),
                                          "t.json", "T");
  ASSERT_NE(loaded.scene, nullptr) << loaded.error;
  auto* ok = loaded.scene->find("Level24/OK");
  ASSERT_NE(ok, nullptr);
  // The template writes the click as one string, which becomes a list with a single entry.
  ASSERT_EQ(ok->button->click.size(), 1u);
  EXPECT_EQ(ok->button->click[0].text, "GameControl.WordEnterdLv24");
  EXPECT_NE(loaded.scene->find("Level24/Field/Typed"), nullptr);

  auto bad = engine::loadSceneFromText(game.engine, scene(R"([{"use": "nope"}])"), "t.json", "T");
  EXPECT_EQ(bad.scene, nullptr);
  // A fault of the expansion comes back through the loader unchanged, with no scene beside it.
  EXPECT_EQ(bad.error, "t.json: /objects/0/use: unknown template \"nope\"");
}

// A file that writes no template key is not walked for instances, so a key spelled with escapes
// must still be found: each pair loads alike, to the same objects or to the same fault.
TEST(Templates, TemplateKeysAreFoundHoweverTheyAreWritten) {
  const std::pair<const char*, const char*> spellings[] = {
      {R"({"use": "button", "with": {"n": 3, "x": 0, "y": 0}})",
       R"({"\u0075se": "button", "with": {"n": 3, "x": 0, "y": 0}})"},
      {R"({"repeat": {"n": [1, 2]}, "use": "button", "with": {"x": 0, "y": 0}})",
       R"({"re\u0070eat": {"n": [1, 2]}, "us\u0065": "button", "with": {"x": 0, "y": 0}})"},
      {R"({"name": "A", "position": [{"param": "x"}, 0]})",
       R"({"name": "A", "position": [{"p\u0061ram": "x"}, 0]})"},
  };
  // The templates are imported, so the scene's own text writes no template key but the object's.
  auto dir = std::filesystem::temp_directory_path() / "qm_template_keys";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "lib.json") << std::string("{") + kTemplates + "}";
  app::HeadlessGame game;
  // Reduces a load to one string that can be compared: the fault if there is one, otherwise the
  // paths of the objects in the order they are visited. Two spellings are alike when these strings
  // are equal.
  auto outcome = [&](const char* object) {
    // The folder given last is where "lib.json" is looked up.
    auto loaded = engine::loadSceneFromText(
        game.engine, std::string(R"({"import": "lib.json", "objects": [)") + object + "]}",
        "t.json", "T", dir);
    if (!loaded.scene) return loaded.error;
    std::string names;
    loaded.scene->forEachObject([&](engine::Object& o) { names += o.path() + " "; });
    return names;
  };
  for (const auto& [plain, escaped] : spellings)
    EXPECT_EQ(outcome(escaped), outcome(plain)) << plain;
  std::filesystem::remove_all(dir);
}

TEST(Templates, LoaderFaultsInWhatATemplateMadeNameTheInstance) {
  app::HeadlessGame game;
  // n = 7 is passed on as the row's level, which makes the click GameControl.WordEnterdLv7. The
  // component is present, so the missing operation is the only fault left to report.
  auto bad = engine::loadSceneFromText(game.engine, scene(R"([
    {"name": "Controllers", "components": [{"type": "GameControl"}]},
    {"name": "Level7", "children": [
      {"repeat": {"n": [7]}, "use": "row", "with": {"level": {"param": "n"}}}]}])"),
                                       "t.json", "T");
  EXPECT_EQ(bad.scene, nullptr);
  // The message gives two places. /children/1 is OK in the expanded tree, the second object the
  // row made, and the file has no such entry. The part after "made by" therefore names the
  // template, the /children/0 where it is used, and the repeat value at that point.
  EXPECT_EQ(
      bad.error,
      "t.json: /objects/1/children/1/button/click/0: GameControl has no operation "
      "\"WordEnterdLv7\"; made by \"row\" used at t.json: /objects/1/children/0, where n = 7");
  auto plain =
      engine::loadSceneFromText(game.engine, scene(R"([{"name": "A", "sise": 1}])"), "t.json", "T");
  EXPECT_EQ(plain.error, "t.json: /objects/0/sise: unknown field \"sise\"")
      << "data written as it stands names no template";
}

// One faulty piece of template data and the message it must give. "templates" comes without its
// outer braces, which the test adds, while "objects" brings its own brackets.
struct BadTemplate {
  // Printed when a row fails, to tell which case it was.
  const char* what;
  const char* templates;  // the "templates" section
  const char* objects;    // the "objects" list
  const char* message;    // the whole message, after "t.json: "
};

// The table further down feeds this test, one row to a run.
class BadTemplateTest : public ::testing::TestWithParam<BadTemplate> {};

TEST_P(BadTemplateTest, IsRefusedWithTheFilePointerTemplateAndInstance) {
  const BadTemplate& c = GetParam();
  std::string text =
      std::string("{\"templates\": {") + c.templates + "}, \"objects\": " + c.objects + "}";
  auto e = expandText(text, "t.json", ".");
  EXPECT_TRUE(e.tree.is_null());
  EXPECT_EQ(e.error, std::string("t.json: ") + c.message) << c.what;
}

// The smallest useful template, for rows whose fault lies in how a template is used and not in its
// body: n = 1 makes an object named D1.
const char* kDot = R"("dot": {"params": ["n"], "object": {"name": "D{n}"}})";

INSTANTIATE_TEST_SUITE_P(
    Faults, BadTemplateTest,
    ::testing::Values(
        BadTemplate{"missing parameter", kDot, R"([{"use": "dot"}])",
                    "/objects/0: template \"dot\" needs parameter \"n\""},
        BadTemplate{"unknown argument", kDot, R"([{"use": "dot", "with": {"n": 1, "m": 2}}])",
                    "/objects/0/with/m: template \"dot\" has no parameter \"m\""},
        BadTemplate{
            "body names an undeclared parameter",
            R"("dot": {"params": ["n"], "object": {"name": "D{n}", "size": {"param": "s"}}})", "[]",
            "/templates/dot/object/size: template \"dot\" has no parameter \"s\""},
        BadTemplate{"parameter not used",
                    R"("dot": {"params": ["n", "m"], "object": {"name": "D{n}"}})", "[]",
                    "/templates/dot/params/1: parameter \"m\" of template \"dot\" is not used"},
        BadTemplate{"default not used",
                    R"("dot": {"params": ["n"], "defaults": {"c": 1}, "object": {"name": "D{n}"}})",
                    "[]",
                    "/templates/dot/defaults/c: parameter \"c\" of template \"dot\" is not used"},
        BadTemplate{"uses itself", R"("a": {"object": {"name": "A", "children": [{"use": "a"}]}})",
                    "[]", "/templates/a/object/children/0/use: template \"a\" uses itself (a → a)"},
        BadTemplate{"uses itself through another",
                    R"("a": {"object": {"name": "A", "children": [{"use": "b"}]}},
                       "b": {"object": {"use": "a"}})",
                    "[]", "/templates/b/object/use: template \"a\" uses itself (a → b → a)"},
        BadTemplate{"unknown template", kDot, R"([{"use": "Dot"}])",
                    "/objects/0/use: unknown template \"Dot\""},
        BadTemplate{"body uses an unknown template",
                    R"("a": {"object": {"name": "A", "children": [{"use": "zz"}]}})", "[]",
                    "/templates/a/object/children/0/use: template \"a\" uses \"zz\", which is not "
                    "defined"},
        BadTemplate{"value that cannot be spliced", kDot,
                    R"([{"name": "P", "children": [{"use": "dot", "with": {"n": true}}]}])",
                    "/templates/dot/object/name: parameter \"n\" is true, which cannot be spliced "
                    "into a string; in \"dot\" used at t.json: /objects/0/children/0"},
        BadTemplate{"fault inside a repeat names the iteration", kDot,
                    R"([{"repeat": {"k": {"from": 1, "to": 3}}, "use": "dot",
                         "with": {"n": {"param": "k"}}, "edit": {"D{k}/X": null}}])",
                    "/objects/0/edit/D{k}~1X: template \"dot\" makes no object \"D1/X\" (a path "
                    "starts with the name of an object it makes), where k = 1"},
        BadTemplate{"repeat variable not used", kDot,
                    R"([{"repeat": {"k": [1, 2]}, "use": "dot", "with": {"n": 1}}])",
                    "/objects/0/repeat: repeat variable \"k\" is not used"},
        BadTemplate{"grid whose places nothing uses", kDot,
                    R"([{"repeat": {"n": [1, 2]}, "use": "dot",
                         "grid": {"columns": 2, "origin": [0, 0], "step": [1, 1]}}])",
                    "/objects/0/grid: the grid sets \"x\", which nothing uses"},
        BadTemplate{"several objects in one object's place",
                    R"("two": {"objects": [{"name": "A"}, {"name": "B"}]})",
                    R"([{"name": "P", "children": [], "text": {"use": "two"}}])",
                    "/objects/0/text: template \"two\" makes 2 objects, so it belongs in "
                    "a list"},
        BadTemplate{"override on several objects",
                    R"("two": {"objects": [{"name": "A"}, {"name": "B"}]})",
                    R"([{"use": "two", "shown": false}])",
                    "/objects/0/shown: template \"two\" makes 2 objects; change one of them with "
                    "\"edit\""},
        BadTemplate{"repeat outside a list", kDot,
                    R"([{"name": "P", "text": {"repeat": {"n": [1]}, "use": "dot"}}])",
                    "/objects/0/text: a repeat makes a list of things, so it belongs in a list"},
        BadTemplate{"unclosed brace", R"("dot": {"params": ["n"], "object": {"name": "D{n"}})",
                    "[]",
                    "/templates/dot/object/name: \"{\" without \"}\" in \"D{n\" (write "
                    "\"{{\" for a brace)"},
        BadTemplate{"padding that is no format",
                    R"("dot": {"params": ["n"], "object": {"name": "D{n:2}"}})", "[]",
                    "/templates/dot/object/name: \"{n:2}\" in \"D{n:2}\" is no format; {n:03} "
                    "pads a whole number with zeros to 3 digits"},
        BadTemplate{"padding a value that is not a whole number",
                    R"("dot": {"params": ["n"], "object": {"name": "D{n:02}"}})",
                    R"([{"use": "dot", "with": {"n": "x"}}])",
                    "/templates/dot/object/name: parameter \"n\" is \"x\", but only a whole "
                    "number can be padded with zeros; in \"dot\" used at t.json: /objects/0"},
        BadTemplate{"param outside a template", kDot, R"([{"name": {"param": "n"}}])",
                    "/objects/0/name: no parameter \"n\" here"},
        BadTemplate{"range that is not whole", kDot,
                    R"([{"repeat": {"n": {"from": 1, "to": 2.5}}, "use": "dot"}])",
                    "/objects/0/repeat/n/to: expected a whole number"}));

TEST(Templates, AnImportThatImportsItselfIsNamed) {
  auto dir = std::filesystem::temp_directory_path() / "qm_templates_cycle";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.json") << R"({"import": "b.json"})";
  std::ofstream(dir / "b.json") << R"({"import": ["a.json"]})";
  auto e = expandText(R"({"import": "a.json", "objects": []})", "s.json", dir);
  EXPECT_EQ(e.error, (dir / "b.json").string() + ": /import/0: \"" + (dir / "a.json").string() +
                         "\" imports itself");
  std::filesystem::remove_all(dir);
}

// Files written to make an expansion grow without end: each stops with one line that names the
// template and the bound it passed, long before memory runs out.
struct RunawayTemplate {
  const char* what;
  std::string file;
  std::vector<std::string> said;  // parts of the message
};

// Templates t1..tDEPTH, each using the one before it `uses` times; t0 makes one object named
// by its parameter s, and each level passes s on as `pass` ("{s}" or "{s}{s}").
std::string chainOfTemplates(int depth, int uses, const std::string& pass,
                             const std::string& seed) {
  Json templates = Json::object();
  templates["t0"] = {{"params", {"s"}}, {"object", {{"name", "{s}"}}}};
  for (int k = 1; k <= depth; ++k) {
    Json made = Json::array();
    for (int u = 0; u < uses; ++u)
      made.push_back({{"use", "t" + std::to_string(k - 1)}, {"with", {{"s", pass}}}});
    templates["t" + std::to_string(k)] = {{"params", {"s"}},
                                          {"object", {{"name", "T"}, {"children", made}}}};
  }
  Json file = {{"templates", templates},
               {"objects", {{{"use", "t" + std::to_string(depth)}, {"with", {{"s", seed}}}}}}};
  return file.dump();
}

TEST(Templates, AnExpansionThatWouldNotEndStopsAtABoundNamedInOneLine) {
  const std::string dot = R"("templates": {"dot": {"params": ["n"], "object": {"name": "D{n}"}}, )"
                          R"("row": {"params": ["m"], "object": {"name": "R{m}", "children": [)"
                          R"({"repeat": {"n": {"from": 1, "to": 10000}}, "use": "dot"}]}}})";
  const std::vector<RunawayTemplate> cases = {
      {"a range whose ends are 64-bit extremes",
       R"({"templates": {"dot": {"params": ["n"], "object": {"name": "D{n}"}}}, "objects": [)"
       R"({"repeat": {"n": {"from": -9223372036854775807, "to": 9223372036854775807}}, )"
       R"("use": "dot"}]})",
       {"/objects/0/repeat/n: a repeat makes at most 10000 things"}},
      {"a range counting down past the smallest number",
       R"({"templates": {"dot": {"params": ["n"], "object": {"name": "D{n}"}}}, "objects": [)"
       R"({"repeat": {"n": {"from": 9223372036854775807, "to": -9223372036854775807, )"
       R"("step": -1}}, "use": "dot"}]})",
       {"a repeat makes at most 10000 things"}},
      {"a range end past the largest signed number",
       R"({"templates": {"dot": {"params": ["n"], "object": {"name": "D{n}"}}}, "objects": [)"
       R"({"repeat": {"n": {"from": 1, "to": 18446744073709551615}}, "use": "dot"}]})",
       {"/objects/0/repeat/n/to: expected a whole number of at most 9223372036854775807"}},
      {"a repeat of repeats making a hundred million objects",
       "{" + dot + R"(, "objects": [{"repeat": {"m": {"from": 1, "to": 10000}}, "use": "row"}]})",
       {"more than 100000 values", "in \"row\" used at t.json: /objects/0, where m = "}},
      {"each template using the one before it twice, 20 deep",
       chainOfTemplates(20, 2, "{s}", "x"),
       {"template \"t4\" is used 17 deep, past the 16 templates may nest", "t20 → t19"}},
      {"each template using the one before it four times, 15 deep",
       chainOfTemplates(15, 4, "{s}", "x"),
       {"more than 100000 values", "in \"t15\" used at"}},
      {"a string doubled at every use",
       chainOfTemplates(15, 1, "{s}{s}", std::string(300, 'a')),
       {"more than 4194304 bytes of text", "in \"t15\" used at"}},
  };
  for (const auto& c : cases) {
    auto e = expandText(c.file, "t.json", ".");
    EXPECT_TRUE(e.tree.is_null()) << c.what;
    EXPECT_EQ(e.error.find('\n'), std::string::npos) << c.what;
    for (const auto& part : c.said)
      EXPECT_NE(e.error.find(part), std::string::npos) << c.what << ": " << e.error;
  }
}

TEST(Templates, AnImportStaysInTheScenesFolderAndNeverShowsWhatItRead) {
  auto base = std::filesystem::temp_directory_path() / "qm_templates_outside";
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "scenes" / "levels");
  std::ofstream(base / "secret.txt") << "SECRET-LINE of a file that is no JSON\n";
  std::ofstream(base / "scenes" / "broken.json") << "{\"templates\": SECRET-LINE}";
  std::ofstream(base / "scenes" / "templates.json")
      << R"({"templates": {"dot": {"object": {"name": "D"}}}})";
  std::filesystem::create_symlink(base / "secret.txt", base / "scenes" / "link.json");
  struct Case {
    const char* import;
    const char* said;  // "" for an import that is read
  };
  const Case cases[] = {
      {"../templates.json", ""},
      {"../../secret.txt", "/import: import \"../../secret.txt\" leaves the scenes folder"},
      {"../../scenes/../secret.txt", "leaves the scenes folder"},
      {"../link.json", "/import: import \"../link.json\" leaves the scenes folder"},
      {"../broken.json", "broken.json: malformed JSON: "},
  };
  for (const auto& c : cases) {
    Json file = {{"import", c.import}, {"objects", Json::array()}};
    auto e = expandText(file.dump(), "level.json", base / "scenes" / "levels", base / "scenes");
    if (*c.said == 0) {
      EXPECT_EQ(e.error, "") << c.import;
      continue;
    }
    EXPECT_NE(e.error.find(c.said), std::string::npos) << c.import << ": " << e.error;
    EXPECT_EQ(e.error.find("SECRET"), std::string::npos) << c.import << ": " << e.error;
  }
  std::filesystem::remove_all(base);
}

}  // namespace
