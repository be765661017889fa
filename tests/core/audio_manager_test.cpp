// The sound bank: one source per record, exact name lookup, first match wins.

#include <gtest/gtest.h>

#include "app/headless_game.h"
#include "core/audio_manager.h"

namespace {

// Builds a one-object scene around a sound bank whose records come from a JSON array, then calls
// Play by name and reads what reached the recorded audio output. The load helper runs one frame
// before it hands out the bank. The reference it returns points into the scene held by the game
// member, so it is good only while that scene stays loaded.
class AudioManagerTest : public ::testing::Test {
 protected:
  core::AudioManager& load(const char* sounds) {
    auto error = game.loadText(std::string(R"({"objects": [{"name": "Bank", "components": [
        {"type": "AudioManager", "fields": {"sounds": )") +
                               sounds + "}}]}]}");
    EXPECT_FALSE(error) << *error;
    game.run(1);
    return *game.engine.scene()->findComponent<core::AudioManager>();
  }
  app::HeadlessGame game;
};

TEST_F(AudioManagerTest, PlaysTheFirstExactMatchOnly) {
  auto& bank = load(R"([{"name": "TrueSound", "clip": "first", "volume": 0.5, "pitch": 2},
                        {"name": "TrueSound", "clip": "second"},
                        {"name": "FalseSound", "clip": "fail", "loop": true}])");
  EXPECT_EQ(game.object("Bank").audioSources().size(), 3u) << "one source per record";
  // Only the first of the four names matches. A difference in case, a trailing space and an empty
  // name each miss, so a single play is recorded.
  for (const char* name : {"TrueSound", "truesound", "TrueSound ", ""}) bank.Play(name);
  ASSERT_EQ(game.audio.plays.size(), 1u);
  EXPECT_EQ(game.audio.plays[0].clip, "first");
  EXPECT_FLOAT_EQ(game.audio.plays[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(game.audio.plays[0].pitch, 2.0f);
  bank.Play("FalseSound");
  EXPECT_TRUE(game.audio.plays.back().loop);
}

TEST_F(AudioManagerTest, PlayWhilePlayingRestartsTheSameSource) {
  auto& bank = load(R"([{"name": "TrueSound", "clip": "ding"}])");
  bank.Play("TrueSound");
  bank.Play("TrueSound");
  EXPECT_EQ(game.audio.count("ding"), 2);
  EXPECT_EQ(game.audio.active.size(), 1u) << "the first play was stopped by the restart";
}

TEST_F(AudioManagerTest, EmptyBankPlaysNothing) {
  auto& bank = load("[]");
  bank.Play("TrueSound");
  EXPECT_TRUE(game.audio.plays.empty());
}

}  // namespace
