// The real scenes on screens of other shapes than 9:16: every level's panel stays as authored in
// the middle, the frame's bars keep to the edges, nothing a panel draws hides where only the old
// bars hid it, and the banner stands on the bottom edge.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/headless_game.h"
#include "core/level_control.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game_scene_test.h"

namespace {

struct Placed {
  engine::Vec3 at;
  engine::Vec2 size;
};

// Every object under the level panels, by path, where it stands.
std::map<std::string, Placed> panelObjects(app::HeadlessGame& game) {
  std::map<std::string, Placed> out;
  game.engine.scene()->forEachObjectShownOrNot([&](engine::Object& o, bool) {
    if (o.path().rfind("Level", 0) == 0 && o.path().find('/') != std::string::npos &&
        o.path().rfind("LevelControl", 0) != 0)
      out[o.path()] = {o.worldPosition(), o.size};
  });
  return out;
}

class WholeScreen : public walkthrough_test::GameSceneTest {
 protected:
  engine::Object& o(const char* path) { return game.object(path); }
  float top(const char* path) { return o(path).worldPosition().y + o(path).size.y / 2; }
  float bottom(const char* path) { return o(path).worldPosition().y - o(path).size.y / 2; }
  // 412 x 915 CSS pixels at 2.625 device pixels each, with a notch and a home indicator.
  void notchedTallPhone() {
    game.engine.setWindowSize(1082, 2402);
    game.engine.setSafeInsets({0, 110, 0, 60});
    game.run(1);
  }
};

TEST_F(WholeScreen, OnATallNotchedPhoneEveryPanelIsAsAuthoredAndTheBarsAreAtTheEdges) {
  open(1);
  auto reference = panelObjects(game);
  ASSERT_GT(reference.size(), 1000u);
  notchedTallPhone();
  const auto view = game.engine.camera().view(), safe = game.engine.camera().safeView();
  ASSERT_GT(view.height(), 1500);
  int moved = 0;
  for (const auto& [path, now] : panelObjects(game)) {
    const Placed& before = reference.at(path);
    bool same = now.at == before.at && now.size == before.size;
    // The level label's tap on level 75 rides on the top bar, and is the only thing that moves.
    if (path == "Level75/LabelTap") {
      EXPECT_FLOAT_EQ(now.at.y - before.at.y, safe.top - 640);
      continue;
    }
    if (!same) ++moved;
    EXPECT_TRUE(same) << path << " moved from (" << before.at.x << ", " << before.at.y << ") to ("
                      << now.at.x << ", " << now.at.y << ")";
  }
  EXPECT_EQ(moved, 0);
  // The top bar's colour reaches the window's top and sides; its buttons keep below the notch.
  EXPECT_FLOAT_EQ(top("TopBar"), view.top);
  EXPECT_FLOAT_EQ(o("TopBar").size.x, view.width());
  EXPECT_FLOAT_EQ(top("TopBar/BackButton"), safe.top - 15);
  EXPECT_FLOAT_EQ(o("Background").size.y, view.height());
}

TEST_F(WholeScreen, Level75sLabelDotIsDrawnOnTheLabelWhereverTheBarGoes) {
  open(75);
  game.engine.setWindowSize(720, 1600);
  game.run(2);
  engine::Object& overlay = o("TopBar/LevelLabel/Overlay");
  ASSERT_TRUE(overlay.shownInScene());
  engine::Vec3 label = o("TopBar/LevelLabel").worldPosition();
  engine::Vec3 dot = overlay.worldPosition();
  EXPECT_FLOAT_EQ(dot.y - label.y, 555 - 565) << "where it sits on the reference canvas";
  EXPECT_FLOAT_EQ(dot.x - label.x, -121 + 125);
  EXPECT_EQ(o("Level75/LabelTap").worldPosition(), dot)
      << "the panel's own dot under the label, hidden by the bar as on a 9:16 screen";
}

// The top bar covers y 490 to 640 of the reference canvas and the bars of old hid what lay
// below the canvas: a panel's drawing there would show on a taller screen, where the bar moves
// up. (Sideways a few pieces reach past the canvas's sides; a phone's screen is as wide as the
// canvas, and only a window wider than 9:16 shows them.)
TEST_F(WholeScreen, NoPanelDrawsWhereOnlyTheBarOrTheOldBarsHidIt) {
  open(1);
  game.engine.scene()->forEachObjectShownOrNot([&](engine::Object& x, bool) {
    if (x.path().rfind("Level", 0) != 0 || x.path().rfind("LevelControl", 0) == 0) return;
    bool draws =
        (x.image && (x.image->shape != engine::ShapeKind::None || !x.image->emoji.empty())) ||
        (x.text && !x.text->text.empty());
    if (!draws || x.anchoring.anchor != engine::Anchor::None) return;
    engine::Vec3 c = x.worldPosition();
    float hh = x.size.y * std::abs(x.worldScale().y) / 2;
    EXPECT_LE(c.y + hh, 490.5f) << x.path() << " reaches under the top bar";
    EXPECT_GE(c.y - hh, -640.5f) << x.path() << " hangs below the canvas";
  });
}

TEST_F(WholeScreen, TheBannerStandsOnTheSafeAreasBottomEdge) {
  open(1);
  game.engine.setWindowSize(390, 844);
  game.engine.setSafeInsets({0, 47, 0, 34});
  ASSERT_TRUE([&] {
    for (int i = 0; i < 300 && game.ads.banners().empty(); ++i) game.run(1);
    return !game.ads.banners().empty();
  }()) << "no banner was shown";
  const auto& screen = game.ads.screen();
  auto strip = game.ads.banners().front().rect;
  EXPECT_FLOAT_EQ(strip.y + strip.height, screen.safe.y + screen.safe.height);
  // On the canvas: its bottom edge 34 px above the window's bottom.
  auto& cam = game.engine.camera();
  float bottomPx = cam.worldToScreen({0, cam.safeView().bottom, 0}).y;
  EXPECT_NEAR(bottomPx, 34, 0.01);
  EXPECT_NEAR(screen.safe.y + screen.safe.height, (cam.column().top - cam.safeView().bottom) / 2,
              0.01);
  // Turned to 9:16 again, the strip comes back to the reference canvas's bottom.
  game.engine.setSafeInsets({});
  game.engine.setWindowSize(720, 1280);
  game.run(1);
  strip = game.ads.banners().front().rect;
  EXPECT_FLOAT_EQ(strip.y + strip.height, 640);
}

// The on-screen keyboard follows the bottom anchor: on the banner's top edge, the answer row
// lifted above it and below the top bar, and its keys type.
TEST_F(WholeScreen, OnATallNotchedPhoneTheKeyboardStandsOnTheBannerAndItsKeysType) {
  open(24);
  notchedTallPhone();
  play("tap touch Level24/Field\nwait 20\n");
  ASSERT_TRUE(o("OnScreenKeyboard").shownInScene());
  const float bannerTop = game.engine.camera().safeView().bottom + 100;
  EXPECT_NEAR(bottom("OnScreenKeyboard"), bannerTop, 0.01);
  for (const char* part : {"Level24/Field", "Level24/OK"}) {
    EXPECT_GE(bottom(part), top("OnScreenKeyboard")) << part << " is under the keyboard";
    EXPECT_LE(top(part), bottom("TopBar")) << part << " went up under the top bar";
  }
  play("tap touch OnScreenKeyboard/Key_8\n");
  EXPECT_EQ(engine::textOf(&o("Level24/Field/Typed")), "8");
}

}  // namespace
