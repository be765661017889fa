// The real levels in a window wider than 9:16 (a desktop window pulled wide), drawn by the scene
// renderer on SDL's software renderer: beside the play column the player sees the frame's
// backdrop and nothing of what a level parks past the reference canvas's sides, before and
// while its solution is played.

#include <gtest/gtest.h>

#ifdef QM_HAS_SDL

#include <SDL2/SDL.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/script_runner.h"
#include "backends/sdl/fonts.h"
#include "backends/sdl/library.h"
#include "backends/sdl/renderer.h"
#include "core/store_keys.h"
#include "engine/log.h"
#include "tests/window/software_canvas.h"

namespace {

namespace sdl = platform::sdl;

constexpr int kWidth = 1280, kHeight = 800;

std::string solutionOf(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "/scenes/levels/level%02d.json", level);
  std::ifstream in(std::string(QM_ASSETS) + name);
  std::stringstream text;
  text << in.rdbuf();
  const auto file = nlohmann::json::parse(text.str(), nullptr, true, true);
  std::string lines;
  for (const auto& line : file.at("solution")) lines += line.get<std::string>() + "\n";
  return lines;
}

class WideWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    library_ = sdl::Library::start(sdl::Library::Video::None, error);
    ASSERT_TRUE(library_) << error;
    fonts_ = sdl::Fonts::open(sdl::FontFiles{}, error);
    ASSERT_TRUE(fonts_) << error;
    canvas_ = std::make_unique<testing_sdl::SoftwareCanvas>(kWidth, kHeight);
    ASSERT_TRUE(canvas_->ok()) << SDL_GetError();
  }
  SDL_Color pixel(int x, int y) const { return canvas_->pixel(x, y); }
  // What of the frame drawn last lies beside the column, below the top bar, in another colour
  // than the backdrop's: "" when nothing does.
  std::string besideTheColumn(app::HeadlessGame& game) const {
    const engine::Camera& cam = game.engine.camera();
    const int left = static_cast<int>(cam.worldToScreen({-360, 0, 0}).x) - 1;
    const int right = static_cast<int>(cam.worldToScreen({360, 0, 0}).x) + 1;
    const int below = kHeight - static_cast<int>(cam.worldToScreen({0, 490, 0}).y) + 2;
    // The window's outermost pixels are left out: a stretched shape's feathered edge lies on
    // them, and lets a shade's backdrop through.
    const SDL_Color backdrop = pixel(2, kHeight / 2);
    int count = 0;
    std::string first;
    for (int y = below; y < kHeight - 2; ++y)
      for (int x = 2; x < kWidth - 2; ++x) {
        if (x >= left && x <= right) continue;
        SDL_Color c = pixel(x, y);
        if (c.r == backdrop.r && c.g == backdrop.g && c.b == backdrop.b) continue;
        if (count++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    return count ? std::to_string(count) + " pixels, the first at " + first : "";
  }

  std::unique_ptr<sdl::Library> library_;
  std::unique_ptr<sdl::Fonts> fonts_;
  std::unique_ptr<testing_sdl::SoftwareCanvas> canvas_;
};

TEST_F(WideWindowTest, BesideTheColumnOnlyTheBackdropShowsOfEveryLevelThatReachesPastIt) {
  // The levels whose pieces reach past the reference canvas's sides at their start (a floor, a
  // road's traffic, a board wider than a phone) or while they are solved (what flies or is
  // dragged off).
  for (int level : {1, 2, 5, 13, 21, 22, 38, 64, 65, 79, 95, 102, 104, 110}) {
    SCOPED_TRACE("level " + std::to_string(level));
    engine::LogCapture log;
    app::HeadlessGame game(QM_ASSETS);
    game.engine.setWindowSize(kWidth, kHeight);
    game.store.set(core::keys::kLevel, level);
    ASSERT_FALSE(game.load(std::string(QM_ASSETS) + "/scenes/game_scene.json", "Game Scene"));
    game.run(30);
    sdl::SceneRenderer scene(canvas_->renderer(), *fonts_);
    scene.draw(game.engine);
    SDL_RenderFlush(canvas_->renderer());
    EXPECT_EQ(besideTheColumn(game), "") << "at the level's start";
    std::vector<app::ScriptStep> steps;
    ASSERT_EQ(app::parseScriptText(solutionOf(level), steps).kind,
              app::ScriptOutcome::Kind::Passed);
    ASSERT_EQ(app::runScript(game, steps, log).kind, app::ScriptOutcome::Kind::Passed);
    // The success panel's shade reaches the window's edges a second after the win.
    game.run(20);
    scene.draw(game.engine);
    SDL_RenderFlush(canvas_->renderer());
    EXPECT_EQ(besideTheColumn(game), "") << "as its solution is played";
  }
}

}  // namespace

#endif  // QM_HAS_SDL
