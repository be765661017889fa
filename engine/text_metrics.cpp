/*
 * Estimates how wide a line of UTF-8 text is by adding up fixed advances from tables, with no font
 * loaded. The text is decoded one code point at a time, each is looked up in the regular or bold
 * column, and the integer sum is scaled to the font size at the end. Kerning plays no part.
 */
#include "engine/text_metrics.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

// Advances in thousandths of the font size, read from DejaVu Sans 2.37 with hinting off.
// tests/window compares them with what SDL_ttf draws, so a font update that changes them shows.
constexpr std::array<std::uint16_t, 95> kRegular = {
    318,  401, 460, 838, 637, 951, 780, 275, 391, 391, 500, 838, 318, 361, 318,
    337,  //  !"#$%&'()*+,-./
    637,  637, 637, 637, 637, 637, 637, 637, 637, 637, 337, 337, 838, 838, 838,
    531,  // 0-9:;<=>?
    1000, 685, 687, 699, 771, 632, 576, 775, 752, 295, 295, 656, 558, 863, 749,
    788,  // @A-O
    604,  788, 695, 635, 611, 732, 685, 989, 686, 611, 686, 391, 337, 391, 838,
    500,  // P-Z[\]^_
    500,  613, 635, 550, 635, 616, 353, 635, 634, 278, 278, 580, 278, 975, 634,
    612,                                                                          // `a-o
    635,  635, 412, 521, 393, 634, 592, 818, 592, 592, 525, 637, 337, 637, 838};  // p-z{|}~
// Same order as kRegular, from the space at index 0 to "~" at 94: "A" is code 65, so index 33,
// which is 685 there and 774 here.
constexpr std::array<std::uint16_t, 95> kBold = {
    349,  457, 521, 838, 696, 1002, 873, 307,  458, 458, 523, 838, 380, 416,  380, 366,
    696,  696, 696, 696, 696, 696,  696, 696,  696, 696, 400, 400, 838, 838,  838, 581,
    1000, 774, 763, 734, 831, 684,  684, 821,  837, 373, 373, 775, 638, 996,  837, 851,
    733,  851, 771, 721, 683, 813,  774, 1104, 771, 725, 726, 458, 366, 458,  838, 500,
    500,  675, 716, 593, 716, 679,  436, 716,  712, 343, 343, 666, 343, 1042, 712, 688,
    716,  716, 494, 596, 479, 712,  652, 924,  646, 652, 583, 712, 366, 712,  838};

struct Wide {
  char32_t c;
  std::uint16_t regular, bold;
};
constexpr std::array<Wide, 15> kWide = {{{U'×', 838, 838},
                                         {U'÷', 838, 838},
                                         {U'‘', 318, 380},
                                         {U'’', 318, 380},
                                         {U'“', 519, 658},
                                         {U'”', 519, 658},
                                         {U'…', 1000, 1000},
                                         {U'–', 500, 500},
                                         {U'—', 1000, 1000},
                                         {U'•', 590, 640},
                                         {U'°', 500, 500},
                                         {U'²', 401, 438},
                                         {U'é', 616, 679},
                                         {U'→', 838, 838},
                                         {U'←', 838, 838}}};

unsigned advance(char32_t c, bool bold) {
  // The upper bound leaves out 127, which has no entry. Control characters, a line break among
  // them, get the fallback width below.
  if (c >= 32 && c < 127) return (bold ? kBold : kRegular)[c - 32];
  for (const Wide& w : kWide)
    if (w.c == c) return bold ? w.bold : w.regular;
  // An unlisted character counts as wide as a digit, 637 or 696, so unknown text still takes up
  // room.
  return bold ? kBold['0' - 32] : kRegular['0' - 32];
}

// One code point from `s` at `i`, moving `i` past it; a malformed byte reads as one character.
char32_t next(std::string_view s, std::size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many continuation bytes follow; the masks below keep only its payload
  // bits.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
  for (; extra > 0 && i < s.size(); --extra) {
    unsigned char n = static_cast<unsigned char>(s[i]);
    // `i` is left on the offending byte, so a character after a cut-off sequence is still measured
    // in its own right.
    if ((n & 0xC0) != 0x80) return 0xFFFD;
    // Six more bits per byte: "é" is C3 A9, so 3 shifted by six is 192, and 41 added makes 233,
    // its code point.
    c = (c << 6) | (n & 0x3F);
    ++i;
  }
  // Bytes still owed here mean the string ended inside a character.
  return extra > 0 ? 0xFFFD : c;
}

}  // namespace

float textWidth(std::string_view utf8, float fontSize, bool bold) {
  unsigned total = 0;
  // next() moves `i` by at least one byte, so the loop ends on malformed input too. "L17" in
  // regular sums to 558 + 637 + 637 = 1832, which is 36.64 at size 20; empty text is 0.
  for (std::size_t i = 0; i < utf8.size();) total += advance(next(utf8, i), bold);
  return static_cast<float>(total) * fontSize / 1000.0f;
}

// Proportional to the size and the same for both weights: 20 gives about 23.3.
float lineHeight(float fontSize) {
  return fontSize * 1.165f;
}

}  // namespace engine
