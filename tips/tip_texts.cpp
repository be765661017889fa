#include "tips/tip_texts.h"

#include <array>

namespace tips {

namespace {

// Entry k is the tip of level k + 1. Letter for letter as shown: level 9's text begins with a
// space, and levels 72 and 78 share theirs.
constexpr std::array<std::string_view, kTipLevels> kTexts = {
    "Is the sun smaller than these animals?",                                             // 1
    "Some watermelon pieces are behind these pieces.",                                    // 2
    "Watermelon is biggest in size",                                                      // 3
    "Ducks Are 9",                                                                        // 4
    "Remove the UFO to see the number.",                                                  // 5
    "35",                                                                                 // 6
    "Turtle's both hands are same.",                                                      // 7
    "Remove the sun from screen.",                                                        // 8
    " click and move the car to see the More car.",                                       // 9
    "1=5 so 5=1",                                                                         // 10
    "Can you eat the nest?",                                                              // 11
    "Text is darkest.",                                                                   // 12
    "2, Combine the dash under 1 with Question mark.",                                    // 13
    "Stub out the cigarette.",                                                            // 14
    "1+2+1+11+2+3+11+2+3+4=40",                                                           // 15
    "1 because you can fold it before.",                                                  // 16
    "Bring the spaceship to the alien.",                                                  // 17
    "circle has infinite sides.",                                                         // 18
    "Bring the chick to water.",                                                          // 19
    "All people includes diagram of people too",                                          // 20
    "6th row and the 11th column.",                                                       // 21
    "In the 7th row, right side on screen.",                                              // 22
    "15",                                                                                 // 23
    "87, Rotate the screen to check.",                                                    // 24
    "Remove fake hairs from its head!",                                                   // 25
    "Every thing includes text too.",                                                     // 26
    "AEBFCG= ABC+EFG",                                                                    // 27
    "Combine trapezoid with rectangle.",                                                  // 28
    "7, Because it is just an image.",                                                    // 29
    "Some fries are behind the buttons.",                                                 // 30
    "2 raise ton power 10 = 1024.",                                                       // 31
    "2 at front 2 at back, 2 pockets, 2 holes below the pants, 1 main hole.",             // 32
    "1 ant is hiding at the back of the text.",                                           // 33
    "Have a look in the 4th row from downward to upward.",                                // 34
    "9th row under the blue scarf.",                                                      // 35
    "13",                                                                                 // 36
    "HFI",                                                                                // 37
    "merivane open university",                                                           // 38
    "91",                                                                                 // 39
    "31181",                                                                              // 40
    "Hide by putting finger for few seconds.",                                            // 41
    "Tap on the cloud to start rain.",                                                    // 42
    "545+5 = 550",                                                                        // 43
    "5=43215",                                                                            // 44
    "10",                                                                                 // 45
    "6 in cupcakes and 1 line under cupcakes = 7",                                        // 46
    "(12/4)+7 = 10",                                                                      // 47
    "5+4x5 = 25",                                                                         // 48
    "Put finger on thermometer for few seconds to get body temperature",                  // 49
    "ET left with UFO",                                                                   // 50
    "140",                                                                                // 51
    "3 hours to get same height=0.",                                                      // 52
    "7-3=4 , 7+3=10, total=410",                                                          // 53
    "7+11+2=20",                                                                          // 54
    "70773 reflection of error in mirror.",                                               // 55
    "Red trapezoid counts double at 7th tap.",                                            // 56
    "6",                                                                                  // 57
    "965",                                                                                // 58
    "Don't you know mathematics? 4+5=9",                                                  // 59
    "Study Hard",                                                                         // 60
    "Position changes at 3rd click on blue trapezoid",                                    // 61
    "0 because these all are toys.",                                                      // 62
    "Green is the combination of blue and yellow",                                        // 63
    "Hide half square behind the bounds.",                                                // 64
    "Remove the middle shelf from mid to reach cake.",                                    // 65
    "Reach from outside.",                                                                // 66
    "37X5 is equal to question mark '?'",                                                 // 67
    "4",                                                                                  // 68
    "CD",                                                                                 // 69
    "58",                                                                                 // 70
    "18",                                                                                 // 71
    "14",                                                                                 // 72
    "6 because 7th is incomplete",                                                        // 73
    "1 because I asked about triangle not triangles",                                     // 74
    "The yellow dot in level number text",                                                // 75
    "Put finger on its nose for some time.",                                              // 76
    "Combine half capsules in heart shape.",                                              // 77
    "14",                                                                                 // 78
    "Shake phone to get stars",                                                           // 79
    "Shake the phone to wake up the baby",                                                // 80
    "White cat behind the umbrella",                                                      // 81
    "It's a dream wake up the baby to save them.",                                        // 82
    "42, Some are hidden behind stars and shake your phone to get more stars",            // 83
    "Shake it and then tap on the cap",                                                   // 84
    "B has no E,A,R",                                                                     // 85
    "Click on level number 86.",                                                          // 86
    "6, Count number of circles in the equation",                                         // 87
    "Tap on 'and' in question statement.",                                                // 88
    "Director",                                                                           // 89
    "10-1=9",                                                                             // 90
    "Hide half equation behind the bounds to make 2=2",                                   // 91
    "0 curves because it's just an optical illusion",                                     // 92
    "1 dot in the statement.",                                                            // 93
    "5 is biggest in size",                                                               // 94
    "Move the road to cross it.",                                                         // 95
    "D is only in the statement text",                                                    // 96
    "You can't turn it off because it's stuck. Off switch is behind the computer",        // 97
    "You can click more than 1 times.",                                                   // 98
    "It's number 9 on the card.",                                                         // 99
    "Wednesday",                                                                          // 100
    "0 spots because it's just an optical illusion",                                      // 101
    "The flashlight is off so write 'no direction'.",                                     // 102
    "In ascending order according to first letter of their names.",                       // 103
    "Shake your phone to make earthquack",                                                // 104
    "Shake your phone to find soda",                                                      // 105
    "Drag NO PARKING text into the circle.",                                              // 106
    "PH4 rain can melt the stone",                                                        // 107
    "Sheepwhool mainly comes from sheeps so tap on the sheep text.",                      // 108
    "Shake your phone to get all apples from tree.",                                      // 109
    "Wolf eats meat but sheeps don't",                                                    // 110
    "Current can flow through your body.",                                                // 111
    "Provide heat from upper whole of pipe to get the rat out of pipe",                   // 112
    "Extract the moon from blue clouds and combine it with white cloud to make egg.",     // 113
    "Hold number 6 to duplicate it and combine with 3 to make 8.",                        // 114
    "Click on magic stick to activate magic and then drag the car to opposite station.",  // 115
    "Drag the word 'you' from statement and drop in front of arrow.",                     // 116
    "Shake the phone to find real bird.",                                                 // 117
    "Ring is in the dog's stummy",                                                        // 118
    "You can save both at the same time.",                                                // 119
    "Shake the orange cane to make Minute Maid and provide it to baby.",                  // 120
};

}  // namespace

// Returns a view of a string literal, not a copy. Literals live as long as the program, so a
// caller may keep the view without owning anything, and a lookup allocates no memory. Tip() makes
// a std::string from it only to hand it to the text object. The optional keeps "no tip for this
// number" apart from a tip that happens to be empty, so a caller must test it before reading the
// value, as Tip() does. No state is touched, so the same level gives the same answer at any time.
std::optional<std::string_view> tipText(std::int32_t level) {
  // Has to come before the subtraction and the lookup below, because operator[] of std::array does
  // not promise a bounds check. Level 0 would become -1 and, cast to an unsigned type, a huge
  // index; the lowest 32-bit value would overflow in the subtraction itself. Level 0 is a real
  // case: it is what TipsControl::level holds until its first onUpdate(). Both ends are inclusive,
  // so 1 and 120 pass while 0 and 121 give no text.
  if (level < 1 || level > kTipLevels) return std::nullopt;
  // Levels count from 1 and the array from 0: level 1 reads entry 0, level 9 reads entry 8 with
  // its leading space, and level 120 reads entry 119, the last. An entry added or removed in the
  // middle therefore shifts the tip of every level after it. A comma lost between two lines does
  // the same without a compile error: the two literals join into one text, the later ones move up
  // by one, and the last entry becomes an empty view, which is returned here as if it were a tip.
  // More entries than kTipLevels do fail to compile.
  return kTexts[static_cast<std::size_t>(level - 1)];
}

}  // namespace tips
