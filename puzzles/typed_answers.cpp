#include "puzzles/typed_answers.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace puzzles {

const std::vector<TypedAnswer>& typedAnswers() {
  static const std::vector<TypedAnswer> rows = {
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
      {.level = 43, .lowerCased = false, .accepted = {"43215"}, .panel = 44},
      {45, false, {"10"}},
      {46, false, {"7"}},
      {47, false, {"10"}},
      {48, false, {"25"}},
      {49, false, {"15"}, /*resetsPressTime=*/true},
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
      {91, false, {}, /*resetsPressTime=*/false, /*hasInput=*/false},
      {92, false, {"0"}},
      {93, false, {"1"}},
      {94, false, {"5"}},
      {100, true, {"wednesday"}},
      {101, false, {"0"}},
      {102, true, {"no", "no direction", "nothing", ""}},
      {109, false, {"9"}},
  };
  return rows;
}

std::string operationName(const TypedAnswer& row) {
  return "WordEnterdLv" + std::to_string(row.level);
}

std::string fieldPath(const TypedAnswer& row) {
  return "Level" + std::to_string(row.panel ? row.panel : row.level) + "/Field/Typed";
}

std::string lowerCaseInvariant(std::string_view text) {
  std::string out(text);
  // Bytes below 0x80 never occur inside a multi-byte UTF-8 sequence, so folding them alone
  // cannot change any other character.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void checkTypedAnswer(core::GameControl& gc, const TypedAnswer& row) {
  if (!row.hasInput) {
    gc.setVerdict(false);
    return;
  }
  engine::Object* input = gc.scene().find(fieldPath(row));
  if (!input || !input->text) {
    engine::log().warn("{}: the scene has no object {} with a text element; not judged",
                       operationName(row), fieldPath(row));
    return;
  }
  gc.Word = input->text->text;
  if (row.lowerCased) gc.Word = lowerCaseInvariant(gc.Word);
  bool matched = std::find(row.accepted.begin(), row.accepted.end(), gc.Word) != row.accepted.end();
  if (matched && row.resetsPressTime) gc.PressTime = 0;
  gc.setVerdict(matched);
}

}  // namespace puzzles
