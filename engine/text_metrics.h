#pragma once
// How wide a line of text is, in canvas units, in the game's text font (DejaVu Sans, regular
// or bold). Scene data that lays words out next to each other needs the widths above the
// backends, so headless runs place and hit the words exactly where the window draws them.

#include <string_view>

namespace engine {

// Width of `utf8` on one line at `fontSize` (the text element's size), kerning aside.
// A character the table does not know counts as a digit's width.
float textWidth(std::string_view utf8, float fontSize, bool bold);

// Distance between the baselines of two lines of wrapped text, as the text font spaces them.
float lineHeight(float fontSize);

}  // namespace engine
