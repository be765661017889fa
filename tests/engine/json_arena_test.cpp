// The arena tree the loader reads plain scene files from must stand for the very tree nlohmann
// parses from the same text, and refuse the same texts with the same messages.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/json_arena.h"
#include "engine/json_depth.h"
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

TEST(ArenaTree, RefusesWhatTheDepthBoundParseRefuses) {
  // The reasons differ: an unclosed object, a trailing comma, text after the value, a number too
  // large for a double, nesting deeper than 256 and no text at all. In the run of 300 opening
  // braces bad syntax and depth both apply, so the two parsers must also agree on which one to
  // report.
  const std::string texts[] = {
      "{",
      R"({"a": 1,})",
      "[1] 2",
      "1e999",
      std::string(258, '[') + std::string(258, ']'),
      "[" + std::string(300, '[') + "1" + std::string(300, ']') + "]",
      R"({"a": [)" + std::string(300, '{') + "}",
      "",
  };
  engine::ArenaTree tree;
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    std::uint32_t written = 0;
    json ignored;
    // The expected message comes from the other parser, so a change of wording must be made in
    // both.
    auto expected = engine::parseNestedJson(text, 256, "f.json", ignored);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(tree.parse(text, 256, "f.json", {}, written), expected);
    // A refused text leaves a null root, neither a half-built tree nor the one from an earlier
    // parse.
    EXPECT_TRUE(tree.root().is_null());
  }
  // The deepest text the bound lets through, and one a level deeper.
  std::uint32_t written = 0;
  // The bound is inclusive: 256 nested arrays pass, and the number inside them adds no level.
  EXPECT_EQ(tree.parse(std::string(256, '[') + "1" + std::string(256, ']'), 256, "f", {}, written),
            std::nullopt);
  EXPECT_NE(tree.parse(std::string(257, '[') + "1" + std::string(257, ']'), 256, "f", {}, written),
            std::nullopt);
}

TEST(ArenaTree, NotesTheTemplateKeysAmongTheKeysOnly) {
  // The expected number is a set of bits: use gives 1, repeat 2 and param 4, so a text with repeat
  // and param yields 6. Keys count at any depth and after escapes are decoded. The same words as
  // string values do not count, nor do near misses such as used.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {R"({"name": "use", "text": "repeat"})", 0},   {R"({"a": {"use": "t"}})", 1},
      {R"([{"repeat": 1}, {"param": "x"}])", 2 | 4}, {R"({"us\u0065": "t"})", 1},
      {R"({"used": 1, "pa": 2, "": 3})", 0},
  };
  engine::ArenaTree tree;
  for (const auto& [text, bits] : cases) {
    SCOPED_TRACE(text);
    // Starts at 99 so that a parse that never wrote the result would fail even the rows that
    // expect 0.
    std::uint32_t written = 99;
    ASSERT_EQ(tree.parse(text, 256, "t", engine::templates::kTemplateKeys, written), std::nullopt);
    EXPECT_EQ(written, bits);
  }
}

}  // namespace
