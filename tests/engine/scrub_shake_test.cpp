// The scrub that counts as a shake: which finger paths are one, and which are not.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/scrub_shake.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A finger's canvas x on each frame: from `start` straight to each turning point in turn,
// `frames` frames a stroke.
std::vector<float> strokes(float start, const std::vector<float>& to, int frames) {
  std::vector<float> xs{start};
  float at = start;
  for (float end : to) {
    for (int i = 1; i <= frames; ++i) xs.push_back(at + (end - at) * float(i) / float(frames));
    at = end;
  }
  return xs;
}

struct ScrubCase {
  const char* what;
  std::vector<float> path;
  bool scrubs;  // false: the press began on something draggable
  int shakes;
  friend void PrintTo(const ScrubCase& c, std::ostream* os) { *os << c.what; }
};

class ScrubPath : public ::testing::TestWithParam<ScrubCase> {};

TEST_P(ScrubPath, CountsThreeWideTurnsWithinASecondAsOneShake) {
  engine::ScrubShake scrub;
  const auto& c = GetParam();
  scrub.fingerDown(1, c.path[0], 0, c.scrubs);
  int shakes = 0;
  for (std::size_t i = 1; i < c.path.size(); ++i)
    shakes += scrub.fingerAt(1, c.path[i], double(i) * kFrame) ? 1 : 0;
  EXPECT_EQ(shakes, c.shakes);
}

const float kQuarter = engine::ScrubShake::kStroke;  // 180, a quarter of the canvas

INSTANTIATE_TEST_SUITE_P(
    Paths, ScrubPath,
    ::testing::Values(
        ScrubCase{"three turns of 300 in half a second", strokes(-150, {150, -150, 150, -150}, 6),
                  true, 1},
        ScrubCase{"strokes exactly a quarter wide", strokes(0, {kQuarter, 0, kQuarter, 0}, 6), true,
                  1},
        ScrubCase{"strokes a little under a quarter",
                  strokes(0, {kQuarter - 10, 0, kQuarter - 10, 0}, 6), true, 0},
        ScrubCase{"two turns only", strokes(-150, {150, -150, 150}, 6), true, 0},
        ScrubCase{"three turns spread over 1.2 s", strokes(-150, {150, -150, 150, -150}, 36), true,
                  0},
        ScrubCase{"begun on a piece that drags", strokes(-150, {150, -150, 150, -150}, 6), false,
                  0},
        ScrubCase{"six turns: two shakes", strokes(-150, {150, -150, 150, -150, 150, -150, 150}, 6),
                  true, 2},
        // Short strokes break the run: two wide turns before them and one after make no shake.
        ScrubCase{"short strokes between turns",
                  strokes(-150, {150, -150, -50, -150, 150, -150}, 6), true, 0},
        // Coming back less than the settle distance at the end of a stroke is no turn.
        ScrubCase{"a tremble at each end",
                  strokes(-150, {150, 140, 150, -150, -140, -150, 150, -150}, 6), true, 1},
        ScrubCase{"a finger that moves up and down", std::vector<float>(60, 0.0f), true, 0}));

// Each finger scrubs alone: two fingers' strokes never add up to one scrub.
TEST(ScrubShake, FingersAreCountedApartAndALiftEndsTheScrub) {
  engine::ScrubShake scrub;
  auto path = strokes(-150, {150, -150}, 6);  // one turn each
  double t = 0;
  scrub.fingerDown(1, path[0], t, true);
  scrub.fingerDown(2, path[0], t, true);
  int shakes = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    t += kFrame;
    shakes += scrub.fingerAt(1, path[i], t) + scrub.fingerAt(2, path[i], t);
  }
  EXPECT_EQ(shakes, 0);
  scrub.fingerUp(1);
  EXPECT_FALSE(scrub.fingerAt(1, 150, t + kFrame)) << "a lifted finger no longer scrubs";
  EXPECT_FALSE(scrub.fingerAt(1, -150, t + 2 * kFrame));
}

}  // namespace
