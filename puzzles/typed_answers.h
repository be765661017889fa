#pragma once
// The typed-answer levels: the player types into a level's input field and confirms, and the
// level's operation (WordEnterdLv24 ... WordEnterdLv109) compares the text with the accepted
// answers. Every level is one row of one table; the operations are made from the rows, and the
// field read is found by its name: "Level{n}/Field/Typed", the text the answerRow template
// makes on the level's panel. Adding a typed level is its level file and one row here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_control.h"

namespace puzzles {

struct TypedAnswer {
  std::int32_t level;
  // Whether the typed text is lower-cased before the comparison (only levels whose answers
  // hold letters are).
  bool lowerCased;
  // Compared in order, exactly: same bytes, no trimming, no other normalisation.
  std::vector<std::string_view> accepted;
  // Level 49: a match also sets the hold timer's PressTime to 0.
  bool resetsPressTime = false;
  // Level 91 has no input object: its check reads nothing and always loses.
  bool hasInput = true;
  // The level whose panel holds the field, when it is another's: level 44's panel is answered
  // through level 43's row. 0: the row's own level.
  std::int32_t panel = 0;
};

// The 45 typed-answer levels, ascending.
const std::vector<TypedAnswer>& typedAnswers();

// "WordEnterdLv" followed by the level number.
std::string operationName(const TypedAnswer& row);
// The path of the object whose text the row reads: "Level{panel or level}/Field/Typed".
std::string fieldPath(const TypedAnswer& row);

// Reads the text element of the level's field (fieldPath) into `Word`, lower-cases it where the row
// says so, and sets the verdict to whether an accepted answer matches. An input object missing
// from the scene is an authoring fault: it is logged and the attempt is not judged.
void checkTypedAnswer(core::GameControl& gc, const TypedAnswer& row);

// ASCII letters A to Z folded to a to z, the same on every device whatever its language; every
// other byte is kept as typed, so text that is not valid UTF-8 passes through unchanged.
std::string lowerCaseInvariant(std::string_view text);

}  // namespace puzzles
