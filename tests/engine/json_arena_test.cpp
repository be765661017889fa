// The arena tree the loader reads scene files into must stand for the very tree nlohmann parses
// from the same text, refuse bad and too deep texts with a message naming the file, and make
// values (as the template expander does) that stand for what they say.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/json_arena.h"
#include "engine/json_kinds.h"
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
  engine::ArenaTree tree;
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    std::uint32_t written = 0;
    ASSERT_EQ(tree.parse(text, 256, "t", {}, written), std::nullopt);
    const json expected = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    const json made = tree.root().toJson();
    EXPECT_EQ(made, expected);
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

// The plain texts are read in one pass of the loader's own, the rest by nlohmann's parser: on
// every text, at the edges of each rule either way, the tree or the fault is nlohmann's.
TEST(ArenaTree, ReadsEveryTextAsNlohmannDoesAtTheEdgesOfEachRule) {
  using namespace std::string_literals;
  const std::string texts[] = {
      // Numbers: the kinds, 64 bits and past them, and what strtod makes of the rest.
      R"({"a": -0, "b": 0, "c": -9223372036854775808, "d": 18446744073709551615, "e": 1E2,
          "f": 18446744073709551616, "g": -9223372036854775809, "h": 1e-400, "i": 0.1,
          "j": 2.5e+3, "k": -7.25E-2, "l": 123456789012345678901234567890, "m": 4.9e-324})",
      "01",
      "-",
      "-01",
      "1.",
      ".5",
      "+1",
      "1e",
      "1e+",
      "0x10",
      "1.5.3",
      "--1",
      "1e999",
      "-1e999",
      "Infinity",
      "NaN",
      "-0.0",
      "[0,-0,0.0]",
      // Strings: escapes, and UTF-8 at the ends of each range of Unicode's table.
      R"(["\" \\ \/ \b \f \n \r \t", "a\u00e9\ud83d\ude00b", "\u0000"])",
      "[\"\xC2\x80\xDF\xBF\", \"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\", "
      "\"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\", \"\x7F\"]",
      "\"\xC0\x80\"",
      "\"\xC1\xBF\"",
      "\"\xE0\x9F\xBF\"",
      "\"\xED\xA0\x80\"",
      "\"\xF0\x8F\xBF\xBF\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xF5\x80\x80\x80\"",
      "\"\x80\"",
      "\"\xC2\"",
      "\"\xE2\x82\"",
      "\"\x01\"",
      "\"\t\"",
      R"("\x")",
      R"("\u12")",
      R"("\ud800")",
      R"("\udc00x")",
      "\"abc",
      "\"ab\\",
      // Words, structure, space, the end of the text.
      "true",
      "null",
      "false",
      "tru",
      "truex",
      "nul",
      "True",
      " \t\r\n[ [ ] , { } , [ { } ] ]\n",
      "[1,]",
      "[,1]",
      R"({"a" 1})",
      R"({"a":})",
      "{1: 2}",
      R"({"a":1,})",
      "[1 2]",
      "[",
      "]",
      "{}}",
      "",
      "   ",
      "[1]x",
      R"({"a": {"b": [1, {"c": null}]}, "d": "e"})",
      // Comments and the byte order mark, which nlohmann's parser reads.
      "/* c */ [1] // d",
      "// to the end\n2",
      "// a NUL ends it\0[3]"s,
      "/ 1",
      "/* open",
      "\xEF\xBB\xBF[4]",
      "\xEF\xBB[5]",
      "\xEF[6]",
  };
  engine::ArenaTree tree;
  for (const auto& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    std::uint32_t written = 0;
    const auto error = tree.parse(text, 256, "f.json", {}, written);
    std::string refused;
    try {
      const json expected = json::parse(text, nullptr, true, /*ignore_comments=*/true);
      ASSERT_EQ(error, std::nullopt);
      EXPECT_EQ(jsontest::withKinds(tree.root().toJson()), jsontest::withKinds(expected));
    } catch (const json::exception& e) {
      refused = e.what();
    }
    if (refused.empty()) continue;
    ASSERT_TRUE(error.has_value());
    // nlohmann's own message, where it stands in the text and what is wrong there.
    const std::string said = refused.substr(0, refused.find("; last read"));
    EXPECT_EQ(error->rfind("f.json: malformed JSON: " + said, 0), 0u) << *error;
  }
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
