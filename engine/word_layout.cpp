/*
 * Measures every word, groups the words into lines, then turns each line into centres and sizes
 * around the box's centre. The result keeps the input's order and count, so callers can match
 * words by index.
 */
#include "engine/word_layout.h"

#include "engine/text_metrics.h"

namespace engine {

std::vector<PlacedWord> layoutWords(const std::vector<std::string>& words, float boxWidth,
                                    const WordStyle& style) {
  const float space = textWidth(" ", style.fontSize, style.bold);
  const float lineStep = lineHeight(style.fontSize);

  std::vector<float> widths;
  for (const std::string& w : words) widths.push_back(textWidth(w, style.fontSize, style.bold));

  // Greedy breaking, as wrapped text breaks: first and last word index of each line.
  struct Line {
    std::size_t first, last;
    float width;
  };
  std::vector<Line> lines;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!lines.empty()) {
      Line& line = lines.back();
      // Width 100, space 10 and a next word of 50 make 160: a box of 160 keeps the word, one of
      // 159 breaks before it.
      float grown = line.width + space + widths[i];
      if (boxWidth <= 0 || grown <= boxWidth) {
        line.last = i;
        line.width = grown;
        continue;
      }
    }
    lines.push_back({i, i, widths[i]});
  }

  std::vector<PlacedWord> placed(words.size());
  // Three lines with a step of 50 get y = 50, 0 and -50.
  const float top = (static_cast<float>(lines.size()) - 1) * lineStep / 2;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    // Without a box width there is no edge to align to, so the line stays centred.
    float x = -line.width / 2;
    if (style.align == Align::Left && boxWidth > 0) x = -boxWidth / 2;
    if (style.align == Align::Right && boxWidth > 0) x = boxWidth / 2 - line.width;
    const float y = top - static_cast<float>(n) * lineStep;
    for (std::size_t i = line.first; i <= line.last; ++i) {
      placed[i] = {{x + widths[i] / 2, y}, {widths[i] + space, lineStep}};
      x += widths[i] + space;
    }
  }
  return placed;
}

}  // namespace engine
