// The screen layout: the camera fits the reference canvas to any window and shows more canvas
// around it, never bars; anchored objects keep to the safe area's edges, stretched ones reach
// the window's edges, and a press lands on what is drawn under it (beside the play column of a
// wide window, on nothing the play area parks there).

#include <gtest/gtest.h>

#include <string>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "engine/camera.h"
#include "engine/screen_layout.h"

namespace {

using engine::CanvasRect;
using engine::SafeInsets;

void expectRect(const CanvasRect& got, const CanvasRect& want, const std::string& what) {
  EXPECT_NEAR(got.left, want.left, 0.01) << what;
  EXPECT_NEAR(got.bottom, want.bottom, 0.01) << what;
  EXPECT_NEAR(got.right, want.right, 0.01) << what;
  EXPECT_NEAR(got.top, want.top, 0.01) << what;
}

TEST(CameraTest, TheReferenceCanvasFitsTheSafeAreaAndTheRestOfTheWindowIsCanvasToo) {
  struct Case {
    const char* what;
    int w, h;
    SafeInsets insets;
    float scale;
    CanvasRect view, safe;
  };
  const Case cases[] = {
      {"9:16", 720, 1280, {}, 1, {-360, -640, 360, 640}, {-360, -640, 360, 640}},
      {"a taller phone: more canvas above and below",
       720,
       1600,
       {},
       1,
       {-360, -800, 360, 800},
       {-360, -800, 360, 800}},
      {"412 x 915",
       412,
       915,
       {},
       412 / 720.0f,
       {-360, -799.51f, 360, 799.51f},
       {-360, -799.51f, 360, 799.51f}},
      {"a landscape window: more canvas at the sides",
       1280,
       720,
       {},
       720 / 1280.0f,
       {-1137.78f, -640, 1137.78f, 640},
       {-1137.78f, -640, 1137.78f, 640}},
      // 47 px over the notch, 34 under the home indicator: the reference canvas is centred
      // between them, not in the middle of the window.
      {"a notched phone",
       390,
       844,
       {0, 47, 0, 34},
       390 / 720.0f,
       {-360, -767.08f, 360, 791.08f},
       {-360, -704.31f, 360, 704.31f}},
      {"insets on a 9:16 window shrink the canvas into the safe area",
       720,
       1280,
       {0, 100, 0, 0},
       1180 / 1280.0f,
       {-390.51f, -640, 390.51f, 748.47f},
       {-390.51f, -640, 390.51f, 640}},
  };
  for (const Case& c : cases) {
    engine::Camera cam;
    cam.setWindowSize(c.w, c.h);
    cam.setSafeInsets(c.insets);
    EXPECT_NEAR(cam.scale(), c.scale, 1e-5) << c.what;
    expectRect(cam.view(), c.view, c.what);
    expectRect(cam.safeView(), c.safe, std::string(c.what) + " (safe area)");
    // The window's corners are the view's corners, and a point maps there and back.
    engine::Vec3 corner = cam.screenToWorld({static_cast<float>(c.w), 0, 7});
    EXPECT_NEAR(corner.x, c.view.right, 0.01) << c.what;
    EXPECT_NEAR(corner.y, c.view.bottom, 0.01) << c.what;
    EXPECT_EQ(corner.z, 7) << c.what;
    engine::Vec2 back = cam.worldToScreen({123, -456, 0});
    engine::Vec3 again = cam.screenToWorld({back.x, back.y, 0});
    EXPECT_NEAR(again.x, 123, 1e-3) << c.what;
    EXPECT_NEAR(again.y, -456, 1e-3) << c.what;
    // The whole reference canvas lies in the safe area.
    EXPECT_LE(cam.safeView().left, -360 + 1e-3) << c.what;
    EXPECT_GE(cam.safeView().top, 640 - 1e-3) << c.what;
    EXPECT_GE(cam.safeView().right, 360 - 1e-3) << c.what;
    EXPECT_LE(cam.safeView().bottom, -640 + 1e-3) << c.what;
  }
}

TEST(CameraTest, InsetsThatLeaveNoRoomStillLeaveAPixel) {
  engine::Camera cam;
  cam.setWindowSize(100, 100);
  cam.setSafeInsets({80, -5, 80, 0});
  EXPECT_GT(cam.scale(), 0);
  EXPECT_EQ(cam.safeInsets().top, 0) << "a negative inset is none";
  EXPECT_GT(cam.safeView().width(), 0);
}

// A frame as the game scene has it: a backdrop, a top bar with a button, a footer anchored to
// the bottom, a piece of the play area, and a dialog's shade with its card.
const char* kFrameScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl"}]},
  {"name": "Backdrop", "size": [720, 1280], "stretch": true, "image": {"shape": "rect"}},
  {"name": "Piece", "position": [0, 200], "size": [200, 200],
   "button": {"click": "GameControl.AnsFalse"}},
  {"name": "Bar", "position": [0, 565], "size": [720, 150], "anchor": "top", "stretch": true,
   "image": {"shape": "rect"},
   "children": [{"name": "Button", "position": [170, 0], "size": [120, 120],
                 "button": {"click": "GameControl.AnsTrue"}}]},
  {"name": "Footer", "position": [0, -600], "size": [400, 80], "anchor": "bottom",
   "image": {"shape": "rect"}},
  {"name": "Shade", "shown": false, "size": [720, 1280], "stretch": true,
   "image": {"shape": "rect", "color": "#00000080"},
   "children": [{"name": "Card", "position": [0, -25], "size": [620, 480],
                 "button": {"click": "GameControl.AnsFalse"}}]}
]})";

// A tap at window pixels, origin at the bottom left, a frame down and a frame up.
void tapAt(app::HeadlessGame& game, float x, float y) {
  game.engine.input().pointerDown({x, y});
  game.run(1);
  game.engine.input().pointerUp({x, y});
  game.run(1);
}

class ScreenLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto error = game.loadText(kFrameScene);
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  engine::Object& o(const char* path) { return game.object(path); }
  // An object's rectangle on the canvas.
  CanvasRect rectOf(const char* path) {
    engine::Object& x = o(path);
    engine::Vec3 c = x.worldPosition();
    return {c.x - x.size.x / 2, c.y - x.size.y / 2, c.x + x.size.x / 2, c.y + x.size.y / 2};
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  app::HeadlessGame game;
};

TEST_F(ScreenLayoutTest, OnEveryWindowTheBarsKeepToTheirEdgesAndThePlayAreaStays) {
  struct Case {
    const char* what;
    int w, h;
    SafeInsets insets;
  };
  const Case cases[] = {
      {"9:16", 720, 1280, {}},
      {"720 x 1600", 720, 1600, {}},
      {"412 x 915", 412, 915, {}},
      {"390 x 844 with a notch", 390, 844, {0, 47, 0, 34}},
      {"a landscape window", 1280, 720, {}},
      {"a 3:4 tablet", 1536, 2048, {0, 24, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.engine.setWindowSize(c.w, c.h);
    game.engine.setSafeInsets(c.insets);
    const CanvasRect view = game.engine.camera().view(), safe = game.engine.camera().safeView();
    // Backdrop and shade reach the window's edges; the card on the shade does not move.
    expectRect(rectOf("Backdrop"), view, "backdrop");
    expectRect(rectOf("Shade"), view, "shade");
    expectRect(rectOf("Shade/Card"), {-310, -265, 310, 215}, "card");
    // The piece of the play area is where the level put it.
    expectRect(rectOf("Piece"), {-100, 100, 100, 300}, "piece");
    // The bar: its colour from the window's top and sides down to 150 below the safe area's
    // top; its button as far below that edge as on the reference canvas.
    expectRect(rectOf("Bar"), {view.left, safe.top - 150, view.right, view.top}, "bar");
    expectRect(rectOf("Bar/Button"), {110, safe.top - 135, 230, safe.top - 15}, "bar button");
    // The footer stands 0 to 80 above the safe area's bottom, as it did above the canvas's.
    expectRect(rectOf("Footer"), {-200, safe.bottom, 200, safe.bottom + 80}, "footer");
  }
  // Back on a 9:16 window everything is as the scene placed it.
  game.engine.setSafeInsets({});
  game.engine.setWindowSize(720, 1280);
  expectRect(rectOf("Backdrop"), {-360, -640, 360, 640}, "backdrop at 9:16");
  expectRect(rectOf("Bar"), {-360, 490, 360, 640}, "bar at 9:16");
  expectRect(rectOf("Bar/Button"), {110, 505, 230, 625}, "bar button at 9:16");
  EXPECT_EQ(o("Bar").anchoring.shift, (engine::Vec2{0, 0}));
}

TEST_F(ScreenLayoutTest, OnATallCanvasATapLandsOnWhatIsDrawnUnderIt) {
  // 720 x 1600 pixels: the canvas's unit is a pixel, the top bar moved up by 160.
  game.engine.setWindowSize(720, 1600);
  // The bar's button drawn 75 px below the window's top and 170 right of its middle.
  tapAt(game, 360 + 170, 1600 - 75);
  EXPECT_EQ(gc().answer, true) << "the button at the top of the window";
  gc().answer.reset();
  // Where the button stood on the reference canvas, now the play area under the bar: nothing.
  tapAt(game, 360 + 170, 800 + 565);
  EXPECT_FALSE(gc().answer.has_value());
  // The piece, in the middle, as it was.
  tapAt(game, 360, 800 + 200);
  EXPECT_EQ(gc().answer, false);
  gc().answer.reset();
  // A shown dialog's shade takes presses over the canvas beyond the reference one too.
  o("Shade").setShown(true);
  game.run(1);
  tapAt(game, 360, 1600 - 75);
  EXPECT_FALSE(gc().answer.has_value()) << "the bar's button is under the shade";
}

TEST(ScreenLayoutColumnTest, OnAWideWindowAPressBesideTheColumnReachesOnlyTheFrame) {
  // A level's piece parked past the canvas's right side, and a button of the top bar there.
  app::HeadlessGame game;
  ASSERT_FALSE(game.loadText(R"({"objects": [
    {"name": "Controller", "components": [{"type": "GameControl"}]},
    {"name": "Parked", "position": [520, 0], "size": [200, 200],
     "button": {"click": "GameControl.AnsTrue"}},
    {"name": "Bar", "position": [0, 565], "size": [720, 150], "anchor": "top", "stretch": true,
     "image": {"shape": "rect"},
     "children": [{"name": "Side", "position": [520, 0], "size": [120, 120],
                   "button": {"click": "GameControl.AnsFalse"}}]}
  ]})"));
  game.run(1);
  auto& gc = *core::GameControl::instance.get();
  // 1280 x 800 pixels, 0.625 a unit: x 520 is 325 pixels right of the middle.
  game.engine.setWindowSize(1280, 800);
  tapAt(game, 640 + 325, 400);
  EXPECT_FALSE(gc.answer.has_value()) << "the parked piece is not drawn there, nor pressed";
  tapAt(game, 640 + 325, 800 - 75 * 0.625f);
  EXPECT_EQ(gc.answer, false) << "the bar's button goes out to the window's edge, and is pressed";
  EXPECT_TRUE(engine::keepsToColumn(game.object("Parked")));
  EXPECT_FALSE(engine::keepsToColumn(game.object("Bar/Side")));
}

TEST_F(ScreenLayoutTest, ASidewaysPhoneAsksToBeTurnedAndTakesNoInputTillItIs) {
  game.engine.setHandheld(true);
  game.engine.setWindowSize(915, 412);
  EXPECT_TRUE(game.engine.asksToTurnUpright());
  game.tap("Bar/Button");
  EXPECT_FALSE(gc().answer.has_value()) << "no press reaches the game sideways";
  game.engine.setWindowSize(412, 915);
  EXPECT_FALSE(game.engine.asksToTurnUpright());
  game.tap("Bar/Button");
  EXPECT_EQ(gc().answer, true);
  // A desktop window is never asked to turn.
  game.engine.setHandheld(false);
  game.engine.setWindowSize(915, 412);
  EXPECT_FALSE(game.engine.asksToTurnUpright());
}

TEST(ScreenLayoutHoldTest, APressHeldAsThePhoneTurnsSidewaysIsLetGoOf) {
  app::HeadlessGame game;
  ASSERT_FALSE(game.loadText(R"({"objects": [
    {"name": "Controller", "components": [{"type": "GameControl"}]},
    {"name": "Hold", "size": [100, 100],
     "button": {"down": "GameControl.OnButtonpress", "up": "GameControl.OnButtonStop"}}]})"));
  game.run(1);
  game.engine.setHandheld(true);
  game.engine.input().pointerDown(game.engine.camera().worldToScreen({0, 0, 0}));
  game.run(1);
  auto& gc = *core::GameControl::instance.get();
  ASSERT_TRUE(gc.CountStart);
  game.engine.setWindowSize(1280, 720);
  game.run(1);
  EXPECT_FALSE(gc.CountStart) << "the hold ends with the turn, not at a release never sent";
}

TEST(ScreenLayoutLoaderTest, AnAnchorIsTopBottomOrNone) {
  app::HeadlessGame game;
  auto error = game.loadText(R"({"objects": [{"name": "A", "anchor": "left"}]})");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("/objects/0/anchor"), std::string::npos) << *error;
  EXPECT_NE(error->find("\"top\", \"bottom\" or \"none\""), std::string::npos) << *error;
  error = game.loadText(R"({"objects": [{"name": "A", "stretch": 1}]})");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("/objects/0/stretch"), std::string::npos) << *error;
}

}  // namespace
