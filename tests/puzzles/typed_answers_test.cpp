// The typed-answer levels: every level's accepted answers and near misses, lower-casing, the
// two special levels 49 and 91, text that no keyboard would send, and a field typed into
// through the engine's text input and confirmed with Enter.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "puzzle_scene.h"
#include "puzzles/typed_answers.h"

namespace {

using puzzles_test::PuzzleTest;

// Where ignoresCase is set, the accepted answers must be written in lower case, because the test
// compares them with the lower-cased Word.
struct Level {
  int level;
  bool ignoresCase;
  std::vector<std::string> accepted;
};

// What each level accepts, as its question and tip state it.
const std::vector<Level>& levels() {
  // A list kept apart from the game's own table, so a changed answer there fails a test. Level 91
  // is left out because it accepts nothing. The empty string for level 102 means that an empty
  // field wins.
  static const std::vector<Level> all = {
      {24, false, {"87"}},
      {25, false, {"1"}},
      {27, true, {"g"}},
      {31, false, {"1024"}},
      {32, false, {"9"}},
      {33, false, {"6"}},
      {36, false, {"13"}},
      {37, true, {"hfi"}},
      {38, true, {"merivane open university"}},
      {39, false, {"91"}},
      {40, false, {"31181"}},
      {43, false, {"43215"}},
      {45, false, {"10"}},
      {46, false, {"7"}},
      {47, false, {"10"}},
      {48, false, {"25"}},
      {49, false, {"15"}},
      {51, false, {"140"}},
      {52, false, {"3"}},
      {53, false, {"410"}},
      {54, false, {"20"}},
      {55, false, {"70773"}},
      {58, false, {"965"}},
      {59, false, {"9"}},
      {62, false, {"0"}},
      {67, false, {"?"}},
      {68, false, {"4"}},
      {69, true, {"cd"}},
      {70, false, {"58"}},
      {71, false, {"18"}},
      {73, false, {"6"}},
      {74, false, {"1"}},
      {78, false, {"14"}},
      {83, false, {"42"}},
      {87, false, {"6"}},
      {89, true, {"owner", "director", "zoo owner"}},
      {90, false, {"10-1=9"}},
      {92, false, {"0"}},
      {93, false, {"1"}},
      {94, false, {"5"}},
      {100, true, {"wednesday"}},
      {101, false, {"0"}},
      {102, true, {"no", "no direction", "nothing", ""}},
      {109, false, {"9"}},
  };
  return all;
}

// Changes ASCII letters only, whatever the locale. The arithmetic is done in int, hence the cast
// back to char.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Where a level's typed text is: its panel's answer row, except that level 44's panel is
// answered through level 43's check.
std::string typedText(int level) {
  return "Level" + std::to_string(level == 43 ? 44 : level) + "/Field/Typed";
}

class TypedAnswerTest : public PuzzleTest {
 protected:
  // Puts `typed` into the level's input text, as the field shows it, and runs the level's check.
  std::optional<bool> judge(int level, const std::string& typed) {
    game.object(typedText(level)).text->text = typed;
    gc().clearVerdict();
    op("WordEnterdLv" + std::to_string(level));
    return gc().answer;
  }
};

TEST_F(TypedAnswerTest, EveryLevelAcceptsExactlyItsAnswers) {
  for (const Level& l : levels()) {
    SCOPED_TRACE(l.level);
    for (const std::string& a : l.accepted) {
      EXPECT_EQ(judge(l.level, a), true) << '"' << a << '"';
      EXPECT_EQ(judge(l.level, " " + a), false) << "no trimming";
      EXPECT_EQ(judge(l.level, a + " "), false) << "no trimming";
      EXPECT_EQ(judge(l.level, a + a + "x"), false);
      if (l.ignoresCase) {
        EXPECT_EQ(judge(l.level, upper(a)), true) << upper(a);
        EXPECT_EQ(gc().Word, a) << "Word holds the lower-cased text";
      }
    }
    EXPECT_EQ(judge(l.level, "wrong"), false);
    EXPECT_EQ(text(typedText(l.level)), "wrong") << "the field is not cleared";
  }
}

TEST_F(TypedAnswerTest, NearMissesFromTheQuestionsAreWrong) {
  struct Case {
    int level;
    const char* typed;
    bool verdict;
  };
  // Answers are compared as text, not as values: "087" loses on level 24 although it equals 87 as
  // a number, and a doubled space inside a phrase is not collapsed.
  const Case cases[] = {
      {24, "087", false},
      {27, "G", true},
      {27, "gg", false},
      {38, "Merivane Open University", true},
      {38, "Merivane  Open University", false},
      {89, "Zoo Owner", true},
      {89, "DIRECTOR", true},
      {89, "the owner", false},
      {90, "10 - 1 = 9", false},
      {102, "No", true},
      {102, "NO DIRECTION", true},
      {102, "Nothing", true},
      {102, "none", false},
      {62, "zero", false},
      {92, "zero", false},
      {101, "zero", false},
      {100, "WedNesDay", true},
      {37, "HFI", true},  // as its tip writes it; no Turkish dotless i on any device
  };
  for (const Case& c : cases)
    EXPECT_EQ(judge(c.level, c.typed), c.verdict) << c.level << " " << c.typed;
}

TEST_F(TypedAnswerTest, TableCoversEveryLevelWithAnInputObject) {
  std::set<int> all;
  for (const auto& row : puzzles::typedAnswers()) {
    all.insert(row.level);
    EXPECT_EQ(puzzles::fieldPath(row), typedText(row.level)) << row.level;
  }
  std::set<int> expected = {91};
  for (const Level& l : levels()) expected.insert(l.level);
  EXPECT_EQ(all, expected);
  EXPECT_EQ(all.size(), 45u);
}

TEST_F(TypedAnswerTest, Level91AlwaysLosesAndReadsNothing) {
  for (const char* typed : {"", "2=2", "91"}) {
    gc().Word = "kept";
    game.object(typedText(24)).text->text = typed;
    gc().clearVerdict();
    op("WordEnterdLv91");
    EXPECT_EQ(gc().answer, false);
    EXPECT_EQ(gc().Word, "kept");
  }
}

TEST_F(TypedAnswerTest, Level49MatchAlsoResetsTheHoldTimer) {
  // Any value other than 0 would do. The wrong "16" must leave it alone, and only the match may
  // reset it.
  gc().PressTime = 57;
  EXPECT_EQ(judge(49, "16"), false);
  EXPECT_EQ(gc().PressTime, 57);
  EXPECT_EQ(judge(49, "15"), true);
  EXPECT_EQ(gc().PressTime, 0);
}

TEST_F(TypedAnswerTest, LowerCasingFoldsOnlyPlainLettersAndKeepsTheRest) {
  struct Case {
    int level;
    std::string typed, word;
  };
  // Every case loses, so Word is what shows the folding. If the dotted capital became a plain i,
  // the first text would turn into "hfi", which level 37 accepts.
  const Case cases[] = {
      {37, "HF\xC4\xB0", "hf\xC4\xB0"},  // capital dotted I stays as typed
      {27, "\xC3\x9C", "\xC3\x9C"},      // capital U with diaeresis stays as typed
      {27, "G\xFF\xFE", "g\xFF\xFE"},    // bytes that are not UTF-8 pass through
      {38, "MERIVANE\tOPEN", "merivane\topen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judge(c.level, c.typed), false);
    EXPECT_EQ(gc().Word, c.word);
  }
}

TEST_F(TypedAnswerTest, TextNoKeyboardSendsIsJudgedLikeAnyOther) {
  // The explicit lengths keep the embedded zero bytes. Without its length, "87\0" would end at the
  // 7 and be a right answer, and the single zero byte would become the empty text that level 102
  // accepts.
  const std::string cases[] = {
      std::string(10000, '8'),
      "87" + std::string(9998, ' '),
      std::string(10000, 'G'),
      "\xFF\xFE\x38\x37",
      "87\xC3",
      "\x38\x37\x80",
      "87\n",
      "\t87",
      "\x1B[2J87",
      "87\xF0\x9F\x98\x80",
      std::string("87\0", 3),
      std::string("\0", 1),
      std::string("g\0", 2),
  };
  // Each text goes through a check that compares it as typed (24), one that lower-cases it (27)
  // and one that accepts an empty field (102).
  for (const std::string& typed : cases) {
    SCOPED_TRACE(typed.size());
    EXPECT_EQ(judge(24, typed), false);
    EXPECT_EQ(gc().Word, typed) << "Word holds what was read";
    EXPECT_EQ(judge(27, typed), false);
    EXPECT_EQ(gc().Word, puzzles::lowerCaseInvariant(typed));
    // Folding replaces byte for byte, so the length cannot change, even for broken UTF-8.
    EXPECT_EQ(gc().Word.size(), typed.size());
    EXPECT_EQ(judge(102, typed), false);
  }
  EXPECT_EQ(judge(38, std::string(10000, 'M')), false);
  EXPECT_EQ(gc().Word, std::string(10000, 'm'));
}

TEST(TypedAnswerScene, MissingInputObjectLeavesTheAttemptUnjudged) {
  app::HeadlessGame game;
  ASSERT_FALSE(game.loadText(R"({"objects": [
      {"name": "Controller", "components": [{"type": "GameControl",
          "fields": {"Word": "before"}}]},
      {"name": "Level25", "children": [{"name": "Field", "children": [{"name": "Typed"}]}]}]})"));
  game.run(1);
  auto& gc = *core::GameControl::instance.get();
  engine::LogCapture log;
  const auto& ops = game.registry.find("GameControl")->operations;
  for (const char* name : {"WordEnterdLv102", "WordEnterdLv25"}) {
    ops.at(name)(gc);
    EXPECT_FALSE(gc.answer.has_value()) << name << ": not judged on an empty text";
    EXPECT_EQ(gc.Word, "before");
  }
  EXPECT_EQ(log.lines().size(), 2u);
}

// A player's path: tap the field, type, press Enter; the field's confirm binding judges.
TEST_F(TypedAnswerTest, TypedIntoTheFieldAndConfirmedWithEnter) {
  struct Case {
    int level;
    const char* typed;
    bool verdict;
  };
  const Case cases[] = {
      {24, "87", true}, {24, " 87", false}, {27, "G", true}, {102, "", true}, {102, "none", false}};
  auto& input = game.engine.input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string lv = std::to_string(c.level);
    game.object("Field" + lv).input->text.clear();
    game.object(typedText(c.level)).text->text.clear();
    gc().clearVerdict();
    game.tap("Field" + lv);
    input.typeText(c.typed);
    game.run(1);
    EXPECT_EQ(text(typedText(c.level)), c.typed);
    EXPECT_FALSE(gc().answer.has_value()) << "typing alone does not judge";
    input.keyDown(engine::Key::Enter);
    game.run(1);
    EXPECT_EQ(gc().answer, c.verdict);
  }
}

TEST_F(TypedAnswerTest, ControlCharactersTypedIntoTheFieldAreDroppedBeforeTheCheck) {
  auto& input = game.engine.input();
  game.tap("Field24");
  // The length 4 keeps the zero byte in the typed text. Enter is pressed in the same frame, so the
  // cleaned "87" must be in place before the confirm judges it.
  input.typeText(std::string("8\x01\n\0", 4) + "7\xFF");
  input.keyDown(engine::Key::Enter);
  game.run(1);
  EXPECT_EQ(gc().Word, "87");
  EXPECT_EQ(gc().answer, true);
}

}  // namespace
