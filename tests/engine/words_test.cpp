// A sentence given as "words" becomes one object per word, set as the text font sets a line:
// same look, one space apart, broken and aligned like wrapped text, pieces keeping their widgets.

#include <gtest/gtest.h>

#include "app/headless_game.h"
#include "engine/scene_loader.h"
#include "engine/text_metrics.h"

namespace {

// Loads scenes whose object Q has a words block and checks the word objects the loader makes from
// it. Sentence pastes the given pieces into a scene as raw JSON, loads it into its own game and
// keeps box, a pointer into the scene that game owns. The tests then compare positions relative to
// the box centre with widths from textWidth, measured at the same size 48 and bold that the JSON
// asks for. The BadWords cases go through the same loader, and expect no scene and an error that
// gives the place and the fault.
struct Sentence {
  app::HeadlessGame game;
  engine::Object* box = nullptr;

  explicit Sentence(const std::string& words, float width = 660, const char* align = "center") {
    std::string json =
        R"({"objects": [{"name": "GameControl", "components": [{"type": "GameControl"}]},
      {"name": "Q", "position": [0, 400], "size": [)" +
        std::to_string(width) + R"(, 130], "words": {"size": 48, "bold": true,
      "color": "#2b2d42", "align": ")" +
        align + R"(", "pieces": )" + words + "}}]}";
    auto loaded = engine::loadSceneFromText(game.engine, json, "words.json", "Words");
    // Fatal gtest assertions return from the function and cannot stand in a constructor, so a
    // failed load is only recorded here, box stays null, and the tests check box before they look
    // up words.
    EXPECT_TRUE(loaded.scene) << loaded.error;
    if (!loaded.scene) return;
    game.engine.setScene(std::move(loaded.scene));
    box = game.engine.scene()->find("Q");
  }
  engine::Object& word(const std::string& name) { return *game.engine.scene()->find("Q/" + name); }
  // A word's position is its centre, so half its measured width leads to the edge.
  float left(const std::string& name) {
    auto& o = word(name);
    return o.transform.position.x - engine::textWidth(o.text->text, 48, true) / 2;
  }
  float right(const std::string& name) {
    auto& o = word(name);
    return o.transform.position.x + engine::textWidth(o.text->text, 48, true) / 2;
  }
};

TEST(WordsTest, OneLineReadsAsOneSentenceWithEachWordItsOwnObject) {
  Sentence s(R"(["Tap on", {"name": "And", "text": "and",
                "button": {"click": "GameControl.AnsTrue"}}, "in the text."])");
  ASSERT_NE(s.box, nullptr);
  // "Tap on" is split into two objects. Plain words are named by their place in the sentence and
  // the named piece uses up a place too, so the word after And is Word4, not Word3.
  const char* names[] = {"Word1", "Word2", "And", "Word4", "Word5", "Word6"};
  const char* texts[] = {"Tap", "on", "and", "in", "the", "text."};
  const float space = engine::textWidth(" ", 48, true);
  for (int i = 0; i < 6; ++i) {
    auto& o = s.word(names[i]);
    ASSERT_TRUE(o.text) << names[i];
    EXPECT_EQ(o.text->text, texts[i]);
    EXPECT_FLOAT_EQ(o.text->fontSize, 48);
    EXPECT_TRUE(o.text->bold);
    EXPECT_FLOAT_EQ(o.transform.position.y, 0) << "one baseline, in the middle of the box";
    if (i > 0) {
      EXPECT_NEAR(s.left(names[i]) - s.right(names[i - 1]), space, 0.01) << names[i];
    }
  }
  EXPECT_NEAR(s.left("Word1"), -s.right("Word6"), 0.01) << "the line is centred";
  ASSERT_TRUE(s.word("And").button);
  EXPECT_EQ(s.word("And").button->click.size(), 1u);
  EXPECT_FALSE(s.word("Word4").button);
}

TEST(WordsTest, ALongSentenceBreaksWhereWrappedTextWouldAndEachLineIsAligned) {
  Sentence centred(R"(["Drag the word", {"name": "You", "text": "you"},
                      "from this question to the arrow."])",
                   420);
  ASSERT_NE(centred.box, nullptr);
  float step = engine::lineHeight(48);
  std::vector<float> rows;
  // Collects one y for each line: the children are taken to come in reading order, so a new value
  // means a new line.
  for (auto& child : centred.box->children()) {
    float y = child->transform.position.y;
    if (rows.empty() || rows.back() != y) rows.push_back(y);
    EXPECT_LE(std::abs(child->transform.position.x) + child->size.x / 2, 210 + 20)
        << child->name() << " stays in the box";
  }
  ASSERT_GE(rows.size(), 2u);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_NEAR(rows[i - 1] - rows[i], step, 0.01);
  // Heights count from the box centre: two lines would stand half a step above and half a step
  // below it.
  EXPECT_NEAR(rows.front(), -rows.back(), 0.01) << "the block is centred in height";

  Sentence left(R"(["A short line", "and then a much longer second line"])", 420, "left");
  ASSERT_NE(left.box, nullptr);
  EXPECT_NEAR(left.left("Word1"), -210, 0.01);
  float y1 = left.word("Word1").transform.position.y;
  for (auto& child : left.box->children())
    if (child->transform.position.y < y1) {
      EXPECT_NEAR(left.left(child->name()), -210, 0.01) << "second line starts at the edge";
      break;
    }
}

// words is pasted into the object after its size, so it may hold several fields; pointer is the
// JSON pointer the error must give, and fault a part of its message.
struct BadWords {
  const char* words;
  const char* pointer;
  const char* fault;
};

class BadWordsTest : public ::testing::TestWithParam<BadWords> {};

TEST_P(BadWordsTest, IsRefusedAtThePlace) {
  app::HeadlessGame game;
  std::string json =
      std::string(R"({"objects": [{"name": "Q", "size": [600, 100], )") + GetParam().words + "}]}";
  auto loaded = engine::loadSceneFromText(game.engine, json, "bad.json", "Bad");
  EXPECT_EQ(loaded.scene, nullptr);
  // rfind with position 0 matches only at the start, so the message has to open with the file name
  // and the pointer.
  EXPECT_EQ(loaded.error.rfind(std::string("bad.json: ") + GetParam().pointer + ": ", 0), 0u)
      << loaded.error;
  EXPECT_NE(loaded.error.find(GetParam().fault), std::string::npos) << loaded.error;
}

// A name clash is reported at the later of the two: the plain word "a" becomes Word1 first, so the
// error points to the piece or child that asks for Word1 as well.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadWordsTest,
    ::testing::Values(
        BadWords{R"("words": {"size": 48})", "/objects/0/words", "missing \"pieces\""},
        BadWords{R"("words": {"pieces": []})", "/objects/0/words/pieces", "non-empty array"},
        BadWords{R"("words": {"pieces": ["  "]})", "/objects/0/words/pieces", "no words"},
        BadWords{R"("words": {"pieces": ["a"], "size": 0})", "/objects/0/words/size",
                 "must be positive"},
        BadWords{R"("words": {"pieces": ["a"], "font": "x"})", "/objects/0/words/font",
                 "unknown field"},
        BadWords{R"("text": "a", "words": {"pieces": ["a"]})", "/objects/0/text",
                 "draws no text itself"},
        BadWords{R"("words": {"pieces": [{"name": "A", "text": "a", "position": [0, 0]}]})",
                 "/objects/0/words/pieces/0/position", "placed by the words' layout"},
        BadWords{R"("words": {"pieces": [{"name": "A"}]})", "/objects/0/words/pieces/0/text",
                 "non-empty string"},
        BadWords{R"("words": {"pieces": ["a", {"name": "Word1", "text": "b"}]})",
                 "/objects/0/words/pieces/1", "duplicate name \"Word1\""},
        BadWords{R"("words": {"pieces": ["a"]}, "children": [{"name": "Word1"}])",
                 "/objects/0/children/0", "duplicate name \"Word1\""}));

}  // namespace
