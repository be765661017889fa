// The controller's verdict and feedback, the hold timer and the one-instance rule, run through
// the engine on a small scene.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "engine/log.h"

namespace {

// Loads a scene in which a GameControl is wired by object name to marks, panels, texts and two
// buttons, then steps frames and reads the outcome from object visibility, the log, the recorded
// audio and the vibration count. The tests drive it by writing the controller's public members or
// by tapping a button, and mostly look for the effect after the next run call. The stored level
// and music switch are set before the first frame of the scene they are meant for. Time is
// simulated, so frame counts and step lengths decide when the countdown ends.
const char* kScene = R"({
  "objects": [
    {"name": "Controller", "components": [{"type": "GameControl", "fields": {
        "mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel", "Light": "Light",
        "awakenOwl": "Owl", "AfterPressLv49": "After49", "SleepingSheep": "Sleeping",
        "Sheep": "Sheep", "Copied6": "Copied6", "Music": "Music",
        "Lv6AnswerText": "Count6", "Lv72AnswerText": "Count72",
        "Lv99AnswerText": "Count99"}}]},
    {"name": "Bank", "components": [{"type": "AudioManager", "fields": {"sounds": [
        {"name": "TrueSound", "clip": "true"}, {"name": "FalseSound", "clip": "false"}]}}]},
    {"name": "Tick", "shown": false, "size": [80, 80], "image": {"emoji": "✔"}},
    {"name": "Cross", "shown": false, "size": [80, 80], "image": {"emoji": "❌"}},
    {"name": "TruePanel", "shown": false},
    {"name": "Light", "shown": false},
    {"name": "Owl", "shown": false},
    {"name": "After49", "shown": false},
    {"name": "Sleeping"}, {"name": "Sheep", "shown": false},
    {"name": "Copied6", "shown": false},
    {"name": "Music", "shown": false, "music": "game_music"},
    {"name": "Count6", "text": "0"}, {"name": "Count72", "text": "0"},
    {"name": "Count99", "text": "0"},
    {"name": "Yes", "size": [200, 100], "position": [100, -200],
     "button": {"click": "GameControl.AnsTrue"}},
    {"name": "No", "size": [200, 100], "position": [-100, -200],
     "button": {"click": "GameControl.AnsFalse"}}
  ]
})";

class GameControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto error = game.loadText(kScene, "Game Scene");
    ASSERT_FALSE(error) << *error;
  }
  // Dereferences the instance unchecked, so a scene with a controller must have run at least one
  // frame. Loading alone does not register it.
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  bool shown(const char* name) { return game.object(name).shown(); }
  void enableFeedback() {
    game.store.set("SoundEffects", 1);
    game.store.set("Vibration", 1);
  }

  // Declared before the game, so it is constructed first and destroyed last and can capture what
  // is logged while the game is built or torn down.
  engine::LogCapture log;
  app::HeadlessGame game;
};

TEST_F(GameControlTest, UnsetFramesHoldTheCountdownAndHideTheMarks) {
  game.run(3);
  EXPECT_EQ(gc().start, 1.0f);
  EXPECT_FALSE(gc().answer.has_value());
  EXPECT_FALSE(shown("Tick"));
  // Both lines are written once per unset frame, hence three of each after three frames.
  EXPECT_EQ(log.count("Bool is null"), 3);
  EXPECT_EQ(log.count("Press Time =0"), 3);
}

TEST_F(GameControlTest, TrueVerdictShowsTickThenPanelAfterOneSecondWithOneSound) {
  enableFeedback();
  game.run(1);
  gc().setVerdict(true);
  int framesWithTick = 0;
  // The limit of 200 frames ends the loop if the panel never opens, so a broken countdown fails
  // the range check below instead of hanging the test.
  while (!shown("TruePanel") && framesWithTick < 200) {
    game.run(1);
    ++framesWithTick;
    if (!shown("TruePanel")) {
      EXPECT_TRUE(shown("Tick"));
    }
  }
  // Summed 1/60 s frame times reach one second on the 60th frame (float rounding may add one).
  EXPECT_GE(framesWithTick, 60);
  EXPECT_LE(framesWithTick, 61);
  EXPECT_FALSE(gc().answer.has_value());
  EXPECT_EQ(log.count("Passed"), 1);
  EXPECT_EQ(game.audio.count("true"), 1);
  EXPECT_EQ(game.device.vibrations, 1);
  // The verdict is already cleared when the panel opens. One more frame, now an unset one, takes
  // the tick away and leaves the panel open.
  game.run(1);
  EXPECT_FALSE(shown("Tick"));
  EXPECT_TRUE(shown("TruePanel"));
}

TEST_F(GameControlTest, FalseThenTrueWithinTheSecondKeepsTheCountdownAndSoundsTwice) {
  enableFeedback();
  game.run(1);
  gc().setVerdict(false);
  game.run(30, 1.0f / 60);
  EXPECT_TRUE(shown("Cross"));
  gc().setVerdict(true);
  // 30 + 29 = 59 frames of 1/60 s fall just short of a second, so the panel is still closed. Two
  // more make 61, enough even if rounding costs a frame. Had the second verdict restarted the
  // countdown, only 31 frames would have passed by then.
  game.run(29, 1.0f / 60);
  EXPECT_TRUE(shown("Cross"));
  EXPECT_TRUE(shown("Tick"));
  EXPECT_FALSE(shown("TruePanel"));
  game.run(2, 1.0f / 60);
  EXPECT_TRUE(shown("TruePanel"));
  EXPECT_EQ(game.audio.count("false"), 1);
  EXPECT_EQ(game.audio.count("true"), 1);
  EXPECT_EQ(game.device.vibrations, 2);
  game.run(1);
  EXPECT_FALSE(shown("Cross"));
  EXPECT_FALSE(shown("Tick"));
}

TEST_F(GameControlTest, FalseVerdictLogsAndOpensNoPanel) {
  game.run(1);
  gc().setVerdict(false);
  // Two steps of 0.5 add up to exactly 1.0 in binary floating point, so this countdown needs no
  // allowance for rounding.
  game.run(1, 0.5f);
  game.run(1, 0.5f);
  EXPECT_EQ(log.count("Should be ghayeb"), 1);
  EXPECT_FALSE(shown("TruePanel"));
  EXPECT_EQ(game.audio.count("false"), 0) << "sound effects are off by default";
  EXPECT_EQ(game.device.vibrations, 0);
}

TEST_F(GameControlTest, RaisedCollisionRepeatsPanelButNotTheSound) {
  enableFeedback();
  game.run(1);
  gc().Collision = true;
  // About 60 frames go to the countdown, which leaves some ten frames that open the panel again,
  // enough for more than five log lines.
  game.run(70);
  EXPECT_TRUE(shown("Owl"));
  EXPECT_TRUE(shown("Light"));
  EXPECT_TRUE(shown("TruePanel"));
  EXPECT_GT(log.count("Passed"), 5) << "the panel is opened again on every frame";
  EXPECT_EQ(game.audio.count("true"), 1);
  EXPECT_EQ(game.device.vibrations, 1);
}

// A raised contact flag or a held shake (the verdict set again on every frame) ends the
// countdown on every frame; the panel opens again each time, but the log says so once an
// episode at info level and the repeats at trace.
TEST_F(GameControlTest, AnEndRepeatedEveryFrameIsLoggedOnceAnEpisodeAtInfo) {
  game.run(1);

  // A contact hold raises Collision on every frame, while a shake hold calls setVerdict on every
  // frame with the verdict given here.
  const std::pair<const char*, bool> holds[] = {
      {"contact", true}, {"shake", true}, {"shake", false}};
  for (auto [how, verdict] : holds) {
    SCOPED_TRACE(std::string(how) + (verdict ? " true" : " false"));
    const std::string line = verdict ? "Passed" : "Should be ghayeb";
    // The log is shared by all three holds, and two of them look for the same line, so the checks
    // below use the growth since this point and not the total.
    const int infoBefore = log.count(line, spdlog::level::info);
    const int allBefore = log.count(line);
    for (int episode = 0; episode < 2; ++episode) {
      for (int frame = 0; frame < 200; ++frame) {
        if (std::string(how) == "contact")
          gc().Collision = true;
        else
          gc().setVerdict(verdict);
        game.run(1);
        // The countdown takes about 60 frames, so the first 71 are left unchecked. From then on
        // the panel must be open on every frame of a true hold and closed on every frame of a
        // false one.
        if (frame > 70) {
          EXPECT_EQ(shown("TruePanel"), verdict) << frame;
        }
      }
      // Flag and verdict are dropped before the unset frame runs. If either were still raised,
      // that frame would belong to the old episode and the next one would not be logged anew at
      // info level.
      gc().Collision = false;
      gc().clearVerdict();
      game.object("TruePanel").setShown(false);
      game.run(1);  // an unset frame ends the episode
    }
    EXPECT_EQ(log.count(line, spdlog::level::info) - infoBefore, 2)
        << "once in each of the two episodes";
    // Each episode has 200 frames and spends about 60 on the countdown, so two episodes give
    // around 280 lines.
    EXPECT_GT(log.count(line) - allBefore, 200) << "the repeats are still written, at trace";
  }
}

TEST_F(GameControlTest, ButtonsSetTheVerdictAndPlaceTheMarkUnderThePointer) {
  game.run(1);
  game.tap("No");
  EXPECT_EQ(gc().answer, false);
  EXPECT_TRUE(log.contains("Answer false"));
  auto cross = game.object("Cross").worldPosition();
  EXPECT_FLOAT_EQ(cross.x, -100);
  EXPECT_FLOAT_EQ(cross.y, -200);
  EXPECT_FLOAT_EQ(cross.z, 100);
  game.tap("Yes");
  EXPECT_EQ(gc().answer, true);
  EXPECT_FLOAT_EQ(game.object("Tick").worldPosition().x, 100);
}

// One row of the hold table: the level stored before the first frame, the verdict expected on
// completion, the object that must then be visible (null when there is none to look for) and the
// value left in PressTime. A false verdict also covers no verdict at all, because the check reads
// an absent answer as false.
struct HoldCase {
  int level;
  bool verdict;
  const char* shownAfter;
  int pressTimeAfter;
};

class HoldTimerTest : public GameControlTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTimerTest, CompletesOnTheFrameAfterReachingHundred) {
  const HoldCase& c = GetParam();
  game.store.set("level", c.level);
  game.run(1);
  gc().CountStart = true;
  // A raised CountStart adds one per frame, so 100 frames bring the timer to 100. Nothing is
  // decided yet, as the outcome comes in frame 101.
  game.run(100);
  EXPECT_EQ(gc().PressTime, 100);
  EXPECT_FALSE(gc().answer.has_value());
  if (c.level == 49) {
    EXPECT_FALSE(shown("After49"));
  }
  game.run(1);
  EXPECT_EQ(gc().answer.value_or(false), c.verdict);
  EXPECT_EQ(gc().PressTime, c.pressTimeAfter);
  if (c.shownAfter) {
    EXPECT_TRUE(shown(c.shownAfter));
  }
  gc().CountStart = false;
  game.run(5);
  EXPECT_EQ(gc().PressTime, c.pressTimeAfter) << "the timer keeps its value once released";
}

// Level 41 is the only row whose timer goes back to 0, the others stay at 100. Level 12 stands for
// a level without an outcome of its own: no true verdict and no object to show.
INSTANTIATE_TEST_SUITE_P(Levels, HoldTimerTest,
                         ::testing::Values(HoldCase{41, true, nullptr, 0},
                                           HoldCase{49, false, "After49", 100},
                                           HoldCase{76, true, "Sheep", 100},
                                           HoldCase{114, false, "Copied6", 100},
                                           HoldCase{12, false, nullptr, 100}));

TEST_F(GameControlTest, CountIsWrittenIntoTheAnswerTexts) {
  game.run(1);
  gc().count = -3;
  game.run(1);
  EXPECT_EQ(engine::textOf(&game.object("Count6")), "-3");
  EXPECT_EQ(engine::textOf(&game.object("Count72")), "-3");
  EXPECT_EQ(engine::textOf(&game.object("Count99")), "-3");
}

TEST_F(GameControlTest, MusicFollowsTheStoredSwitchAtStart) {
  game.run(1);
  EXPECT_TRUE(shown("Music"));
  EXPECT_EQ(game.audio.count("game_music"), 1);
  // A stored 1 switches the music off, and an absent key reads as 0 and leaves it on. The scene is
  // loaded again because the switch is applied at start.
  game.store.set("Music", 1);
  ASSERT_FALSE(game.loadText(kScene, "Game Scene"));
  game.run(1);
  EXPECT_FALSE(shown("Music"));
}

TEST(GameControlInstance, SecondControllerDestroysItselfAndReloadRegistersAnew) {
  app::HeadlessGame game;
  ASSERT_FALSE(game.loadText(R"({"objects": [
      {"name": "A", "components": [{"type": "GameControl"}]},
      {"name": "B", "components": [{"type": "GameControl"}]}]})"));
  game.run(1);
  auto* first = core::GameControl::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&first->object(), game.engine.scene()->find("A"));
  // The whole object B is gone by the end of the first frame, not just its component. A stands
  // earlier in the scene and so registers first.
  EXPECT_EQ(game.engine.scene()->find("B"), nullptr);
  ASSERT_FALSE(
      game.loadText(R"({"objects": [{"name": "C", "components": [{"type": "GameControl"}]}]})"));
  EXPECT_EQ(core::GameControl::instance.get(), nullptr) << "the old scene's controller is gone";
  game.run(1);
  ASSERT_NE(core::GameControl::instance.get(), nullptr);
  EXPECT_EQ(core::GameControl::instance->object().name(), "C");
}

}  // namespace
