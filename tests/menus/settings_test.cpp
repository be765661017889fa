// The settings panel: the three switches on missing and odd stored values, the indicators, the
// store page, and sharing (Android's bridge, the editor, the desktop clipboard) with its guard
// and its wait for focus.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless_game.h"
#include "engine/log.h"
#include "menus/settings.h"
#include "platform/share_bridge.h"

namespace {

using nlohmann::json;

// Builds the settings panel as an in-memory scene, taps its buttons and checks what reaches the
// store, the device and the share bridge. Each open() replaces the scene but keeps the store and
// the device, so tests that open repeatedly clear the state they look at. Sharing takes one of
// three routes: the bridge when one is provided, nothing inside the editor, and the clipboard
// otherwise. All three raise processing(), which blocks a second share until a frame runs with
// focus. A bridge must be provided before the share is pressed and withdrawn before it goes out of
// scope, since it is local to its test and dies before the game.
const char* kUrl = "https://example.org/quillmaze?ref=settings";
const std::string kShareText =
    std::string("Get the Quillmaze Game from the link below. \nCheers\n\n") + kUrl;

std::string panelScene(bool panelShown) {
  json buttons = json::array();
  // Seven buttons go from y = 500 down to -100 and the share button lands at -200. At 80 high and
  // 100 apart they never overlap, so a tap hits just one.
  float y = 500;
  for (const char* op :
       {"MusicButton", "SoundEffects", "Vibration", "Rate", "FeedBack", "Terms", "PrivacyPolicy"}) {
    // The string serves twice: as the object name that tap() looks for and as the Settings method
    // that the click calls.
    buttons.push_back({{"name", op},
                       {"size", {300, 80}},
                       {"position", {0, y}},
                       {"button", {{"click", std::string("Settings.") + op}}}});
    y -= 100;
  }
  // The share button has no binding of its own: the component adds its listener.
  buttons.push_back(
      {{"name", "Share"}, {"size", {300, 80}}, {"position", {0, y}}, {"button", json::object()}});
  json panel = {{"name", "Panel"},
                {"shown", panelShown},
                {"components",
                 {{{"type", "Settings"},
                   {"fields",
                    {{"shareButton", "Share"},
                     {"Music", "MusicOn"},
                     {"SoundEffOn", "FxOn"},
                     {"SoundEffOff", "FxOff"},
                     {"shareNotice", "Notice"}}}}}},
                {"children", buttons}};
  // The indicators and the notice stand beside the panel, not under it, and are tied to the
  // component by the names in its fields.
  return json{{"objects",
               {panel,
                {{"name", "MusicOn"}},
                {{"name", "FxOn"}},
                {{"name", "FxOff"}},
                {{"name", "Notice"}, {"shown", false}, {"text", ""}}}}}
      .dump();
}

class SettingsTest : public ::testing::Test {
 protected:
  // The store page address is set before loading because Rate, FeedBack and the share text all use
  // it. The frame after loading lets the component start and set its indicators.
  void open(bool panelShown = true) {
    game.settings.storePage.url = kUrl;
    auto error = game.loadText(panelScene(panelShown), "Home");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  // Looked up on each call, because open() replaces the scene and a kept reference would belong to
  // the previous one. Needs a scene that loaded successfully.
  menus::Settings& settings() { return *game.engine.scene()->findComponent<menus::Settings>(); }
  bool shown(const std::string& name) const { return game.object(name).shown(); }

  engine::LogCapture log;
  app::HeadlessGame game;
};

TEST_F(SettingsTest, SwitchesOnMissingAndOddStoredValues) {
  struct Case {
    const char* button;
    const char* key;
    std::optional<int> before;  // nullopt: never stored
    int after;
    int vibrations;
  };
  // A missing key acts like 0. Music and Vibration swap 0 and 1 and leave another value alone (2
  // stays 2), while SoundEffects turns anything but 1 into 1 (5 becomes 1). The device vibrates
  // once when Vibration is switched on, and not when it is switched off.
  const Case cases[] = {
      {"MusicButton", "Music", std::nullopt, 1, 0},
      {"MusicButton", "Music", 1, 0, 0},
      {"MusicButton", "Music", 2, 2, 0},
      {"SoundEffects", "SoundEffects", std::nullopt, 1, 0},
      {"SoundEffects", "SoundEffects", 1, 0, 0},
      {"SoundEffects", "SoundEffects", 5, 1, 0},
      {"Vibration", "Vibration", std::nullopt, 1, 1},
      {"Vibration", "Vibration", 1, 0, 0},
      {"Vibration", "Vibration", 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " +
                 (c.before ? std::to_string(*c.before) : "missing"));
    // Empties the store so that a "missing" case does not see the value the case before it left
    // behind. The vibration count lives on the shared device and needs the same reset.
    game.store.replaceAll({});
    if (c.before) game.store.set(c.key, *c.before);
    game.device.vibrations = 0;
    open();
    game.tap(c.button);
    EXPECT_EQ(game.store.get(c.key), c.after);
    EXPECT_EQ(game.device.vibrations, c.vibrations);
  }
}

TEST_F(SettingsTest, IndicatorsFollowTheStoredKeysOnEveryFrame) {
  open();
  EXPECT_TRUE(shown("MusicOn")) << "missing Music counts as on";
  EXPECT_TRUE(shown("FxOff")) << "missing SoundEffects counts as off";
  EXPECT_FALSE(shown("FxOn"));
  game.tap("SoundEffects");
  EXPECT_TRUE(shown("FxOn"));
  EXPECT_FALSE(shown("FxOff"));
  // The tap turns the missing value into 1, which for Music means off, so its indicator
  // disappears. For SoundEffects the same 1 means on.
  game.tap("MusicButton");
  EXPECT_EQ(game.store.get("Music"), 1);
  EXPECT_FALSE(shown("MusicOn"));
  // 7 is neither of the switch values: Music counts as on unless it is 1, SoundEffects counts as
  // on only if it is 1.
  game.store.set("Music", 7);
  game.store.set("SoundEffects", 7);
  game.run(1);
  EXPECT_TRUE(shown("MusicOn")) << "a value changed elsewhere shows within a frame";
  EXPECT_TRUE(shown("FxOff"));
}

TEST_F(SettingsTest, RateAndFeedbackOpenTheStorePageTermsAndPrivacyOnlyLog) {
  open();
  game.tap("Rate");
  game.tap("FeedBack");
  EXPECT_EQ(game.device.urls, (std::vector<std::string>{kUrl, kUrl}));
  // A snapshot of the whole store, so a write to any key by the two logging buttons would be
  // noticed.
  auto before = game.store.values();
  game.tap("Terms");
  game.tap("PrivacyPolicy");
  EXPECT_TRUE(log.contains("Terms of services"));
  EXPECT_TRUE(log.contains("Privacy Policy"));
  EXPECT_EQ(game.store.values(), before);
  EXPECT_EQ(game.device.urls.size(), 2u);
}

TEST_F(SettingsTest, AndroidShareBuildsTheIntentAndWaitsForFocus) {
  platform::RecordingShareBridge bridge;
  game.engine.services().provide<platform::ShareBridge>(bridge);
  open();
  game.tap("Share");
  // The twelve calls in their required order. Each result is named after how it was obtained, so
  // "new:android.content.Intent" in later entries is the object created by the second call, and
  // the constants read by "static" come back as "value:".
  const std::vector<std::string> want = {
      "findClass android.content.Intent",
      "new android.content.Intent",
      "static class:android.content.Intent.ACTION_SEND",
      "call new:android.content.Intent.setAction(\"value:ACTION_SEND\")",
      "call new:android.content.Intent.setType(\"text/plain\")",
      "static class:android.content.Intent.EXTRA_SUBJECT",
      "call new:android.content.Intent.putExtra(\"value:EXTRA_SUBJECT\", \"Try Zephiro game \n\")",
      "static class:android.content.Intent.EXTRA_TEXT",
      "call new:android.content.Intent.putExtra(\"value:EXTRA_TEXT\", \"" + kShareText + "\")",
      "activity",
      "static call class:android.content.Intent.createChooser(new:android.content.Intent, "
      "\"Share your high score\")",
      "call activity.startActivity(createChooser())"};
  EXPECT_EQ(bridge.calls, want);
  EXPECT_TRUE(settings().processing());
  // The clipboard belongs to the desktop route, so it must stay empty here.
  EXPECT_TRUE(game.device.clipboard.empty());

  // The share sheet takes the focus; a second press meanwhile starts nothing.
  game.engine.setFocus(false);
  // Frames without focus must not end the wait, however many run.
  game.run(3);
  game.tap("Share");
  EXPECT_EQ(bridge.calls.size(), want.size());
  EXPECT_TRUE(settings().processing());
  game.engine.setFocus(true);
  game.run(1);
  EXPECT_FALSE(settings().processing());
  game.tap("Share");
  // Twelve calls from the first share and twelve from this one; the blocked press in between added
  // none.
  EXPECT_EQ(bridge.calls.size(), 2 * want.size());
  game.engine.services().withdraw<platform::ShareBridge>();
}

TEST_F(SettingsTest, FailedBridgeCallEndsTheAndroidStepsButNotTheGuard) {
  platform::RecordingShareBridge bridge;
  // The chooser is the step just before the activity starts, so a fault here must leave
  // startActivity uncalled.
  bridge.failing = "createChooser";
  game.engine.services().provide<platform::ShareBridge>(bridge);
  open();
  game.tap("Share");
  // rfind with position 0 is a starts-with test: the failing call itself is recorded and must be
  // the last entry.
  EXPECT_EQ(bridge.calls.back().rfind("static call", 0), 0u) << "nothing started after the fault";
  game.run(1);
  EXPECT_FALSE(settings().processing());
  game.engine.services().withdraw<platform::ShareBridge>();
}

TEST_F(SettingsTest, InsideTheEditorShareTouchesNothingAndClearsOnTheNextFocusedFrame) {
  platform::RecordingShareBridge bridge;
  // Provided although it must stay unused: this shows that the editor check wins over an available
  // bridge.
  game.engine.services().provide<platform::ShareBridge>(bridge);
  game.device.editor = true;
  open();
  settings().ShareText();
  EXPECT_TRUE(settings().processing());
  game.run(1);
  EXPECT_FALSE(settings().processing());
  EXPECT_TRUE(bridge.calls.empty());
  EXPECT_TRUE(game.device.clipboard.empty());
  game.engine.services().withdraw<platform::ShareBridge>();
}

TEST_F(SettingsTest, DesktopShareCopiesTheTextAndSaysSoBriefly) {
  // Also when the panel opens after the start and so missed the start's focus event.
  for (bool shownAtStart : {true, false}) {
    SCOPED_TRACE(shownAtStart ? "panel shown at start" : "panel opened later");
    // The device outlives the scene, so without this the second pass could succeed on text copied
    // by the first.
    game.device.clipboard.clear();
    open(shownAtStart);
    if (!shownAtStart) {
      // The component first runs after this, so it must be able to end its wait without having
      // received a focus event.
      game.object("Panel").setShown(true);
      game.run(1);
    }
    game.tap("Share");
    EXPECT_EQ(game.device.clipboard, kShareText);
    EXPECT_TRUE(shown("Notice"));
    EXPECT_EQ(engine::textOf(&game.object("Notice")), "Link copied to the clipboard");
    game.run(1);
    EXPECT_FALSE(settings().processing());
    // 121 more frames, 122 with the one above; by then the notice must have hidden itself.
    game.run(2 * 60 + 1);
    EXPECT_FALSE(shown("Notice"));
  }
}

}  // namespace
