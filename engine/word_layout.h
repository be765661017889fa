#pragma once
// Lays the words of a sentence out as the text font would set them: one space apart, broken
// onto a new line where the next word would pass the box's width, each line aligned, the block
// centred in height. Scene data uses it so a question can be made of words that are objects of
// their own (tapped, dragged) and still read as one sentence.

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/widgets.h"

namespace engine {

struct WordStyle {
  float fontSize = 40;
  bool bold = false;
  Align align = Align::Center;
};

struct PlacedWord {
  Vec2 centre;  // from the box's centre, y up
  Vec2 size;    // the word's width plus a space, one line high: the words tile their lines
};

// `boxWidth` 0 keeps every word on one line. A word wider than the box gets a line of its own.
std::vector<PlacedWord> layoutWords(const std::vector<std::string>& words, float boxWidth,
                                    const WordStyle& style);

}  // namespace engine
