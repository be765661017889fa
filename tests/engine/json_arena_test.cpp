// The arena tree the loader reads scene files into must stand for the very tree nlohmann parses
// from the same text, refuse bad and too deep texts with a message naming the file, and make
// values (as the template expander does) that stand for what they say.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/json_arena.h"
#include "engine/template_syntax.h"

namespace {

using nlohmann::json;

TEST(ArenaTree, StandsForTheTreeNlohmannParses) {
  const std::string big(200 * 1024, 'x');  // a string larger than one chunk of the arena
  const std::string texts[] = {
      R"({"b": 1, "a": [1, -2, 3.5, 1e300, 18446744073709551615, true, false, null]})",
      R"({"k": 1, "k": {"x": 2}, "j": "", "": 0})",  // a repeated key keeps its last value
      R"({"é": 1, "z": 2, "Z": 3, "zz": 4, "~/": "\u00e9\n\"", "a/b": [[], {}]})",
      "// a comment\n[1, /* another */ 2]",
      R"("just a string")",
      "17",
      R"({"s": ")" + big + R"(", "after": [1, 2]})",
  };
  // One tree serves all the texts in turn, so each parse must fully replace what the one before it
  // left.
  engine::ArenaTree tree;
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    std::uint32_t written = 0;
    ASSERT_EQ(tree.parse(text, 256, "t", {}, written), std::nullopt);
    // The arena parser accepts comments, so nlohmann is told to skip them too. Otherwise it would
    // throw on the fourth text.
    const json expected = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    const json made = tree.root().toJson();
    EXPECT_EQ(made, expected);
    // Equality alone is too weak, since nlohmann treats 1 and 1.0 as equal. Their dumps differ,
    // which exposes a changed number kind.
    EXPECT_EQ(made.dump(), expected.dump()) << "same order, same number kinds";
  }
}

TEST(ArenaTree, AnswersAsNlohmannDoes) {
  engine::ArenaTree tree;
  std::uint32_t written = 0;
  ASSERT_EQ(tree.parse(R"({"n": [3, -4, 2.5, 7], "b": true, "s": "hi", "o": {"y": 1, "x": 2}})",
                       256, "t", {}, written),
            std::nullopt);
  const auto& root = tree.root();
  ASSERT_TRUE(root.is_object());
  EXPECT_EQ(root.size(), 4u);
  EXPECT_FALSE(root.contains("missing"));
  EXPECT_TRUE(root["missing"].is_null()) << "a key the object lacks reads as null, not a fault";
  const auto& n = root["n"];
  ASSERT_TRUE(n.is_array());
  EXPECT_EQ(n.size(), 4u);
  EXPECT_TRUE(n[0].is_number_integer());
  EXPECT_TRUE(n[0].is_number_unsigned()) << "nlohmann reads a plain positive number unsigned";
  EXPECT_FALSE(n[1].is_number_unsigned());
  EXPECT_FALSE(n[2].is_number_integer());
  EXPECT_EQ(n[1].get<long long>(), -4);
  EXPECT_EQ(n[2].get<float>(), 2.5f);
  EXPECT_EQ(n[3].get<std::size_t>(), 7u);
  EXPECT_TRUE(root["b"].get<bool>());
  EXPECT_EQ(root["s"].get<std::string>(), "hi");
  ASSERT_EQ(root["o"].members().size(), 2u);
  EXPECT_EQ(root["o"].members()[0].key, "x") << "members in order by key";
}

TEST(ArenaTree, MadeValuesKeepTheirOrderAndTheirOriginOutOfSight) {
  engine::ArenaTree tree;
  std::uint32_t written = 0;
  ASSERT_EQ(tree.parse(R"({"b": 1, "d": [2], "a": "x"})", 256, "t", {}, written), std::nullopt);
  const auto o = tree.marked(tree.root(), "made by \"t\"");
  EXPECT_EQ(o.origin(), "made by \"t\"");
  EXPECT_EQ(o.size(), 3u) << "the mark is no member";
  EXPECT_EQ(o.toJson().dump(), R"({"a":"x","b":1,"d":[2]})");
  const auto changed = tree.erase(
      tree.set(tree.set(o, "c", tree.string("new")), "b", engine::ArenaJson::fromInt(5)), "a");
  EXPECT_EQ(changed.origin(), "made by \"t\"") << "a change keeps what made the object";
  EXPECT_EQ(changed.toJson().dump(), R"({"b":5,"c":"new","d":[2]})");
  ASSERT_NE(changed.find("c"), nullptr);
  EXPECT_EQ(changed.find("c")->string(), "new");
  EXPECT_EQ(o.toJson().dump(), R"({"a":"x","b":1,"d":[2]})") << "what was changed from stays";
  EXPECT_EQ(tree.array(changed["d"].items()).toJson(), json::parse("[2]"));

  engine::ArenaTree kept;
  const auto copy = kept.copy(changed);
  // The first tree's storage is written over by the next text: the copy holds its own.
  ASSERT_EQ(tree.parse(R"({"zzzz": "qqqqqqqqqqqqqqqqqqqqqqqq", "y": [9, 9, 9, 9, 9, 9]})", 256, "t",
                       {}, written),
            std::nullopt);
  EXPECT_TRUE(copy.origin().empty());
  EXPECT_EQ(copy.toJson().dump(), R"({"b":5,"c":"new","d":[2]})");
}

TEST(ArenaTree, RefusesBadAndTooDeepTextsNamingTheFile) {
  const std::pair<std::string, const char*> cases[] = {
      {"{", "f.json: malformed JSON: "},
      {R"({"a": 1,})", "f.json: malformed JSON: "},
      {"[1] 2", "f.json: malformed JSON: "},
      {"1e999", "f.json: malformed JSON: "},
      {"", "f.json: malformed JSON: "},
      {std::string(258, '[') + std::string(258, ']'), "f.json: JSON nested deeper than 256 levels"},
      {"[" + std::string(300, '[') + "1" + std::string(300, ']') + "]",
       "f.json: JSON nested deeper than 256 levels"},
      {R"({"a": [)" + std::string(300, '{') + "}", "f.json: malformed JSON: "},
  };
  engine::ArenaTree tree;
  for (const auto& [text, said] : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    std::uint32_t written = 0;
    auto error = tree.parse(text, 256, "f.json", {}, written);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->rfind(said, 0), 0u) << *error;
    EXPECT_TRUE(tree.root().is_null());
  }
  // The deepest text the bound lets through, and one a level deeper.
  std::uint32_t written = 0;
  EXPECT_EQ(tree.parse(std::string(256, '[') + "1" + std::string(256, ']'), 256, "f", {}, written),
            std::nullopt);
  EXPECT_NE(tree.parse(std::string(257, '[') + "1" + std::string(257, ']'), 256, "f", {}, written),
            std::nullopt);
}

TEST(ArenaTree, NotesTheTemplateKeysAmongTheKeysOnly) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {R"({"name": "use", "text": "repeat"})", 0},   {R"({"a": {"use": "t"}})", 1},
      {R"([{"repeat": 1}, {"param": "x"}])", 2 | 4}, {R"({"us\u0065": "t"})", 1},
      {R"({"used": 1, "pa": 2, "": 3})", 0},
  };
  engine::ArenaTree tree;
  for (const auto& [text, bits] : cases) {
    SCOPED_TRACE(text);
    std::uint32_t written = 99;
    ASSERT_EQ(tree.parse(text, 256, "t", engine::templates::kTemplateKeys, written), std::nullopt);
    EXPECT_EQ(written, bits);
    EXPECT_EQ(tree.root().notedBelow(), bits != 0);
  }
  // Each array and object knows whether a noted key stands in it or below it, so the expander
  // walks only those.
  std::uint32_t written = 0;
  ASSERT_EQ(tree.parse(R"({"a": [{"b": {"param": "x"}}, {"c": 1}], "d": {"e": [2]}, "f": "use"})",
                       256, "t", engine::templates::kTemplateKeys, written),
            std::nullopt);
  const auto& root = tree.root();
  EXPECT_TRUE(root.notedBelow());
  EXPECT_TRUE(root["a"].notedBelow());
  EXPECT_TRUE(root["a"][0].notedBelow());
  EXPECT_TRUE(root["a"][0]["b"].notedBelow());
  EXPECT_FALSE(root["a"][1].notedBelow());
  EXPECT_FALSE(root["d"].notedBelow());
  EXPECT_FALSE(root["d"]["e"].notedBelow());
}

}  // namespace
