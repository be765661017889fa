// The walkthrough: the real scene files, played from a fresh save through the input path as a
// player would. Each authored level's wrong attempt must show the cross and no success panel;
// its solution must open the success panel, whose next button leads to the following level,
// and on the last level back to the level select.
// The attempts are the "wrong" and "solution" scripts of the level files themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ad_network.h"
#include "app/headless_game.h"
#include "app/script_runner.h"
#include "core/game_control.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace {

constexpr int kLastLevel = 120;
// Enough frames for the one-second feedback countdown to end, at 60 frames a second.
constexpr int kFeedbackFrames = 70;
// Enough frames for the simulated network to load an interstitial asked for at a level's end,
// and for its card to take input and show its close button (0.8 s after it appears).
constexpr int kAdFrames = 45 + 50;

const std::filesystem::path kAssets = QM_ASSETS;

std::string levelName(int n) {
  return "Level" + std::to_string(n);
}

struct LevelScripts {
  std::vector<app::ScriptStep> solution, wrong;
};

std::vector<app::ScriptStep> parse(const nlohmann::json& lines, const std::string& what) {
  std::string text;
  for (const auto& line : lines) text += line.get<std::string>() + "\n";
  std::vector<app::ScriptStep> steps;
  auto outcome = app::parseScriptText(text, steps);
  EXPECT_EQ(outcome.kind, app::ScriptOutcome::Kind::Passed) << what << ": " << outcome.message;
  EXPECT_FALSE(steps.empty()) << what << " holds no step";
  return steps;
}

std::string levelFile(int n) {
  char file[32];
  std::snprintf(file, sizeof file, "level%02d.json", n);
  return file;
}

LevelScripts readLevel(int n) {
  const std::string file = levelFile(n);
  std::ifstream in(kAssets / "scenes" / "levels" / file);
  EXPECT_TRUE(in) << file << " cannot be read";
  auto json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false,
                                    /*ignore_comments=*/true);
  EXPECT_TRUE(json.is_object() && json.contains("solution") && json.contains("wrong")) << file;
  if (!json.is_object()) return {};
  return {parse(json.value("solution", nlohmann::json::array()), std::string(file) + " solution"),
          parse(json.value("wrong", nlohmann::json::array()), std::string(file) + " wrong")};
}

class Walkthrough : public ::testing::Test {
 protected:
  void load(const std::string& scene) {
    auto error = game.engine.loadScene(scene);
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  bool shown(const std::string& name) { return game.object(name).shownInScene(); }
  std::string text(const std::string& name) { return engine::textOf(&game.object(name)); }
  std::string sceneName() { return game.engine.scene()->name(); }

  void play(const std::vector<app::ScriptStep>& steps, const std::string& what) {
    auto outcome = app::runScript(game, steps, log);
    ASSERT_EQ(outcome.kind, app::ScriptOutcome::Kind::Passed) << what << ": " << outcome.message;
  }

  // Closes the full-screen ad cards on show by pressing their close buttons; returns how many.
  int closeAdCards() {
    int closed = 0;
    for (const auto& card : game.ads.cards()) {
      const auto& b = card.closeButton;
      engine::Vec2 canvas =
          ads::adScreenToCanvas(game.engine.camera(), {b.x + b.width / 2, b.y + b.height / 2});
      engine::Vec2 screen = game.engine.camera().worldToScreen({canvas.x, canvas.y, 0});
      game.engine.input().pointerDown(screen);
      game.run(1);
      game.engine.input().pointerUp(screen);
      game.run(1);
      ++closed;
    }
    return closed;
  }

  engine::LogCapture log;
  app::HeadlessGame game{kAssets};
};

TEST_F(Walkthrough, EveryLevelIsJudgedAndAdvancedFromAFreshSave) {
  load("Game Scene");
  int tips = 2;  // the first-run grant
  int played = 0;
  for (int n = 1; n <= kLastLevel; ++n) {
    SCOPED_TRACE(levelName(n));
    ASSERT_TRUE(std::filesystem::exists(kAssets / "scenes" / "levels" / levelFile(n)))
        << "every level has a file of its own";
    LevelScripts scripts = readLevel(n);
    ++played;
    ASSERT_TRUE(shown(levelName(n)));
    EXPECT_EQ(text("TopBar/LevelLabel"), "No." + std::to_string(n));

    play(scripts.wrong, "wrong attempt");
    EXPECT_TRUE(shown("Cross"));
    EXPECT_FALSE(shown("TruePanel"));
    game.run(kFeedbackFrames);
    EXPECT_FALSE(shown("Cross"));
    EXPECT_FALSE(shown("TruePanel"));

    // Start the level over from its authored state, as the reset button does on most levels.
    load("Game Scene");
    ASSERT_TRUE(shown(levelName(n)));
    if (n == kLastLevel) {
      // There is nothing to skip to after the last level: a skip only says so.
      game.tap("TopBar/SkipButton");
      ASSERT_TRUE(shown("PassedAll"));
      EXPECT_EQ(game.store.get("level"), kLastLevel);
      game.tap("PassedAll/Card/Close");
      EXPECT_FALSE(shown("PassedAll"));
    }
    play(scripts.solution, "solution");
    game.run(kFeedbackFrames);
    ASSERT_TRUE(shown("TruePanel"));
    EXPECT_FALSE(shown("Cross"));

    // Even levels from 2 to 118 end with an interstitial; the player closes it and goes on.
    game.run(kAdFrames);
    EXPECT_EQ(closeAdCards(), n % 2 == 0 && n < kLastLevel ? 1 : 0);
    if (n == kLastLevel) {
      // The game is complete: the success panel says so and leads back to the level select.
      EXPECT_TRUE(shown("TruePanel/Card/Final"));
      EXPECT_FALSE(shown("TruePanel/Card/Next"));
      EXPECT_EQ(text("TopBar/TipButton/Count"), std::to_string(tips));
      game.tap("TruePanel/Card/Final/LevelSelect");
      game.run(1);
      ASSERT_EQ(sceneName(), "Home");
      EXPECT_TRUE(shown("LevelsMenu"));
      EXPECT_FALSE(shown("Home"));
      break;
    }
    game.tap("TruePanel/Card/Next");
    EXPECT_FALSE(shown("TruePanel"));
    EXPECT_FALSE(shown(levelName(n)));
    EXPECT_TRUE(shown(levelName(n + 1)));
    EXPECT_EQ(game.store.get("level"), n + 1);
    EXPECT_EQ(game.store.get("highestLevel"), n + 1);
    if ((n + 1) % 10 == 0) ++tips;  // one more for each level reached that is a multiple of 10
  }
  EXPECT_EQ(played, kLastLevel);
  EXPECT_EQ(sceneName(), "Home") << "played to the end";
  // None spent.
  EXPECT_EQ(game.store.get("tipsLeft"), tips);
}

TEST_F(Walkthrough, TipsSkipsAndTheRewardedVideoThroughTheFramePanels) {
  game.store.set("level", 1);  // as the level-select menu stores it
  load("Game Scene");
  ASSERT_EQ(text("TopBar/TipButton/Count"), "2");  // the first-run grant
  game.tap("TopBar/TipButton");
  ASSERT_TRUE(shown("TipPanel"));
  EXPECT_EQ(text("TipPanel/Card/TipText"), "Is the sun smaller than these animals?");
  game.tap("TipPanel/Card/Close");
  EXPECT_FALSE(shown("TipPanel"));
  EXPECT_EQ(text("TopBar/TipButton/Count"), "1");

  game.tap("TopBar/SkipButton");  // a skip costs two
  ASSERT_TRUE(shown("insufficient"));
  game.tap("insufficient/Card/Close");
  EXPECT_FALSE(shown("insufficient"));
  EXPECT_TRUE(shown("Level1"));

  game.tap("TopBar/TipButton");
  game.tap("TipPanel/Card/Close");
  game.tap("TopBar/TipButton");
  ASSERT_TRUE(shown("Empty"));
  game.tap("Empty/Card/Watch");
  EXPECT_FALSE(shown("Empty"));
  game.run(kAdFrames);
  ASSERT_EQ(game.ads.cards().size(), 1u);
  EXPECT_EQ(game.store.get("tipsLeft"), 1);  // granted as the video starts
  game.run(6 * 60);                          // a video can be closed once it has played
  EXPECT_EQ(closeAdCards(), 1);
  EXPECT_TRUE(game.ads.cards().empty());
  EXPECT_EQ(text("TopBar/TipButton/Count"), "1");
}

TEST_F(Walkthrough, HomeLeadsThroughLevelSelectToLevelOneAndBack) {
  load("Home");
  ASSERT_TRUE(shown("Home"));
  EXPECT_FALSE(shown("LevelsMenu"));
  // A fresh save is offered the daily gift over the home screen.
  ASSERT_TRUE(shown("DailyGiftPanel"));
  game.tap("DailyGiftPanel/Card/Collect");
  EXPECT_FALSE(shown("DailyGiftPanel"));

  game.tap("Home/Settings");
  ASSERT_TRUE(shown("SettingsPanel"));
  EXPECT_TRUE(shown("SettingsPanel/Card/MusicSwitch/On"));
  EXPECT_TRUE(shown("SettingsPanel/Card/SoundSwitch/Off"));
  game.tap("SettingsPanel/Card/MusicSwitch");
  game.tap("SettingsPanel/Card/SoundSwitch");
  EXPECT_EQ(game.store.get("Music"), 1);
  EXPECT_EQ(game.store.get("SoundEffects"), 1);
  EXPECT_FALSE(shown("SettingsPanel/Card/MusicSwitch/On"));
  EXPECT_FALSE(shown("HomeMusic"));
  EXPECT_TRUE(shown("SettingsPanel/Card/SoundSwitch/On"));
  EXPECT_FALSE(shown("SettingsPanel/Card/SoundSwitch/Off"));
  game.tap("SettingsPanel/Card/Close");
  EXPECT_FALSE(shown("SettingsPanel"));

  game.tap("Home/Play");
  EXPECT_FALSE(shown("Home"));
  EXPECT_TRUE(shown("LevelsMenu"));
  EXPECT_TRUE(shown("BackBar"));
  // Nothing is reached yet: level 2 is locked, and its lock takes the press.
  game.tap("L2");
  EXPECT_EQ(sceneName(), "Home");

  game.tap("L1");
  game.run(1);  // the new scene's start steps
  ASSERT_EQ(sceneName(), "Game Scene");
  EXPECT_EQ(game.store.get("level"), 1);
  EXPECT_TRUE(shown("Level1"));
  EXPECT_EQ(text("TopBar/LevelLabel"), "No.1");
  // The gift's two tips and the first-run grant's two.
  EXPECT_EQ(game.store.get("tipsLeft"), 4);
  EXPECT_EQ(text("TopBar/TipButton/Count"), "4");

  game.tap("TopBar/BackButton");
  game.run(1);
  ASSERT_EQ(sceneName(), "Home");
  EXPECT_FALSE(shown("Home"));
  EXPECT_TRUE(shown("LevelsMenu"));
  EXPECT_EQ(game.store.get("back"), 0);
  game.tap("BackBar/Back");
  EXPECT_TRUE(shown("Home"));
  EXPECT_FALSE(shown("LevelsMenu"));
}

TEST_F(Walkthrough, ReachedLevelsAreUnlockedAndTickedOnTheMenuPages) {
  game.store.set("highestLevel", 32);
  game.store.set("PreviousDay", 0);
  load("Home");
  game.tap("DailyGiftPanel/Card/Later");
  game.tap("Home/Play");
  // The menu opens on the page that holds the highest level reached.
  EXPECT_FALSE(shown("LevelsMenu/Page1"));
  ASSERT_TRUE(shown("LevelsMenu/Page2"));
  EXPECT_TRUE(shown("Tick31"));
  EXPECT_FALSE(shown("Tick32"));
  EXPECT_FALSE(shown("Lock32"));
  EXPECT_TRUE(shown("Lock33"));
  game.tap("L32");
  game.run(1);
  ASSERT_EQ(sceneName(), "Game Scene");
  EXPECT_TRUE(shown("Level32"));
}

// The back key on the home scene closes the dialog that is open, one a press, and quits only
// when none is.
TEST_F(Walkthrough, EscapeClosesTheOpenHomeDialogBeforeItQuits) {
  game.store.set("PreviousDay", 0);  // the daily gift is offered
  load("Home");
  ASSERT_TRUE(shown("DailyGiftPanel"));
  auto back = [&] {
    game.engine.input().keyDown(engine::Key::Back);
    game.run(1);
  };
  back();
  EXPECT_FALSE(shown("DailyGiftPanel"));
  EXPECT_FALSE(game.device.quitRequested);
  game.tap("Home/Settings");
  ASSERT_TRUE(shown("SettingsPanel"));
  back();
  EXPECT_FALSE(shown("SettingsPanel"));
  EXPECT_TRUE(shown("Home"));
  EXPECT_FALSE(game.device.quitRequested);
  EXPECT_FALSE(log.contains("Quit"));
  back();
  EXPECT_TRUE(game.device.quitRequested);
  EXPECT_TRUE(log.contains("Quit"));
}

// Level select opens on the page of the highest level reached, whether it is entered from the
// home screen or from the game's back button.
TEST_F(Walkthrough, LevelSelectOpensOnThePageOfTheHighestLevelReached) {
  struct Case {
    int highest, page;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{30, 1}, Case{31, 2}, Case{67, 3}, Case{90, 3},
                        Case{91, 4}, Case{120, 4}}) {
    for (bool fromGame : {false, true}) {
      SCOPED_TRACE("highest level " + std::to_string(c.highest) +
                   (fromGame ? ", from the game" : ""));
      game.store.set("highestLevel", c.highest);
      game.store.set("back", fromGame ? 1 : 0);
      game.store.set("PreviousDay", 0);
      load("Home");
      game.tap("DailyGiftPanel/Card/Later");
      if (!fromGame) game.tap("Home/Play");
      ASSERT_TRUE(shown("LevelsMenu"));
      for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(shown("LevelsMenu/Page" + std::to_string(page)), page == c.page) << page;
    }
  }
}

// Every rise of the tip count is said by the counter, for a moment; spending says nothing.
TEST_F(Walkthrough, EveryTipGrantedIsSaidByTheCounter) {
  // The daily gift on the home screen.
  game.store.set("PreviousDay", 0);
  load("Home");
  game.run(5);
  EXPECT_FALSE(shown("Home/Tips/Notice")) << "the count the scene starts with is no news";
  game.tap("DailyGiftPanel/Card/Collect");
  game.run(1);
  ASSERT_TRUE(shown("Home/Tips/Notice"));
  EXPECT_EQ(text("Home/Tips/Notice"), "+2 tips");
  game.run(2 * 60);
  EXPECT_FALSE(shown("Home/Tips/Notice")) << "it goes after a moment";

  // The tip of level 10, reached by advancing.
  game.store.set("level", 9);
  load("Game Scene");
  game.run(5);
  EXPECT_FALSE(shown("TopBar/TipNotice")) << "the first-run grant is the count it starts with";
  game.tap("TopBar/TipButton");  // spending
  game.tap("TipPanel/Card/Close");
  game.run(1);
  EXPECT_FALSE(shown("TopBar/TipNotice"));
  core::GameControl::instance->setVerdict(true);
  game.run(kFeedbackFrames);
  game.tap("TruePanel/Card/Next");
  game.run(1);
  ASSERT_EQ(game.store.get("level"), 10);
  ASSERT_TRUE(shown("TopBar/TipNotice"));
  EXPECT_EQ(text("TopBar/TipNotice"), "+1 tip");
  game.run(2 * 60);
  EXPECT_FALSE(shown("TopBar/TipNotice"));

  // A video grants its tip as it starts, under its card: the notice waits for the card to go.
  while (game.store.get("tipsLeft") > 0) {  // spend them all, in silence
    game.tap("TopBar/TipButton");
    game.tap("TipPanel/Card/Close");
    ASSERT_FALSE(shown("TopBar/TipNotice"));
  }
  game.tap("TopBar/TipButton");
  ASSERT_TRUE(shown("Empty"));
  game.tap("Empty/Card/Watch");
  game.run(kAdFrames);
  ASSERT_EQ(game.ads.cards().size(), 1u);
  game.run(6 * 60);
  EXPECT_TRUE(shown("TopBar/TipNotice")) << "still there behind the video";
  EXPECT_EQ(text("TopBar/TipNotice"), "+1 tip");
  EXPECT_EQ(closeAdCards(), 1);
  game.run(30);
  EXPECT_TRUE(shown("TopBar/TipNotice")) << "seen once the video is closed";
  game.run(2 * 60);
  EXPECT_FALSE(shown("TopBar/TipNotice"));
}

// A video that cannot be had reopens the dialog it was asked for from, which says so: the
// refusal of a skip while holding one tip, not "No tips left".
TEST_F(Walkthrough, NoVideoIsSaidOnTheDialogItWasAskedFrom) {
  game.store.set("level", 1);
  load("Game Scene");
  game.ads.configure({.fill = platform::SimulatedAdsConfig::Fill::Never});
  game.tap("TopBar/TipButton");
  game.tap("TipPanel/Card/Close");  // one tip left: not enough to skip
  game.tap("TopBar/SkipButton");
  ASSERT_TRUE(shown("insufficient"));
  EXPECT_EQ(text("TopBar/SkipButton/Price"), "2 tips");
  game.tap("insufficient/Card/Watch");
  EXPECT_FALSE(shown("insufficient"));
  game.run(kAdFrames);
  EXPECT_TRUE(game.ads.cards().empty());
  EXPECT_FALSE(shown("Empty")) << "\"No tips left\" while the counter shows 1";
  ASSERT_TRUE(shown("insufficient"));
  EXPECT_TRUE(shown("insufficient/Card/NoVideo"));
  EXPECT_EQ(game.store.get("tipsLeft"), 1);
  game.tap("insufficient/Card/Close");
  game.tap("TopBar/TipButton");  // the last tip: now none is left
  game.tap("TipPanel/Card/Close");
  game.tap("TopBar/TipButton");
  ASSERT_TRUE(shown("Empty"));
  EXPECT_FALSE(shown("Empty/Card/NoVideo"));
  game.tap("Empty/Card/Watch");
  game.run(kAdFrames);
  ASSERT_TRUE(shown("Empty"));
  EXPECT_TRUE(shown("Empty/Card/NoVideo"));
  EXPECT_FALSE(shown("insufficient"));
  game.tap("Empty/Card/Close");
  game.ads.configure({});
  game.tap("TopBar/TipButton");
  game.tap("TipPanel/Card/Close");
  game.tap("TopBar/TipButton");
  ASSERT_TRUE(shown("Empty"));
  game.tap("Empty/Card/Watch");
  game.tap("TopBar/TipButton");  // the panel opened again at once: the notice has gone
  EXPECT_FALSE(shown("Empty/Card/NoVideo"));
  game.tap("Empty/Card/Close");
  game.run(kAdFrames);
  EXPECT_EQ(game.ads.cards().size(), 1u);
  EXPECT_FALSE(shown("Empty"));
}

}  // namespace
