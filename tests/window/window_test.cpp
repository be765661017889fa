// The real game in a real window: the quillmaze binary under Xvfb, driven by xdotool's mouse and
// keyboard events, checked through the state dumps it writes on SIGUSR1. The scene is the
// fixture in data/scenes/home.json.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/save_file.h"

#ifdef QM_HAS_SDL
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include "app/headless_game.h"
#include "backends/sdl/input_pump.h"
#include "backends/sdl/library.h"
#include "backends/sdl/window.h"
#include "engine/object.h"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Generous: the game runs under AddressSanitizer in a software-rendered X server.
constexpr auto kPatience = std::chrono::seconds(30);

fs::path gameBinary() {
  return fs::read_symlink("/proc/self/exe").parent_path() / ".." / "app" / "quillmaze";
}

std::string findProgram(const std::string& name) {
  std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(path, dir, ':'))
    if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0)
      return fs::path(dir) / name;
  return {};
}

// The environment of this process without anything that would pick a display or a dump file,
// plus `extra`.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool drop = false;
    for (const char* key : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=",
                            "QUILLMAZE_", "XDG_DATA_HOME=", "ASAN_OPTIONS=", "PULSE_"})
      drop = drop || v.rfind(key, 0) == 0;
    if (!drop) env.push_back(v);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Starts `argv` with `env`, its output (both streams) into `log`. Returns the pid, or -1.
// Descriptors without close-on-exec are inherited (Xvfb's -displayfd pipe).
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const fs::path& log) {
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for `pid` to end; its exit status, or -1 if it did not end in time (it is then killed).
int waitFor(pid_t pid, std::chrono::seconds limit = kPatience) {
  auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One X server for the whole suite, on a display number it picks itself (-displayfd).
class XServer {
 public:
  static XServer& get() {
    static XServer server;
    return server;
  }
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitFor(pid_, std::chrono::seconds(5));
    }
  }

 private:
  XServer() {
    std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) {
      why_ = "Xvfb is not installed";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> argv = {xvfb,        "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1280x1024x24",
                                     "-nolisten", "tcp",        "-noreset"};
    pid_ = spawn(argv, environmentWith({}), fs::temp_directory_path() / "quillmaze-xvfb.log");
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto until = Clock::now() + kPatience;
    char c = 0;
    while (Clock::now() < until && poll(&p, 1, 200) >= 0) {
      if (!(p.revents & POLLIN)) continue;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      why_ = "Xvfb did not report a display";
      if (pid_ > 0) kill(pid_, SIGKILL);
      pid_ = -1;
      return;
    }
    display_ = ":" + number;
  }

  pid_t pid_ = -1;
  std::string display_, why_;
};

// The game, started on the fixture scene in a folder of its own.
class Game {
 public:
  Game(const std::string& display, const fs::path& assets, const fs::path& dir,
       std::vector<std::string> extraEnv = {}, const std::vector<std::string>& extraArgs = {})
      : display_(display), dir_(dir) {
    // The system's GL driver, loaded and unloaded by SDL, leaks at exit; the game's own code is
    // leak-checked by every other test program.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The extra variables come first: the first of two of one name is the one a program reads.
    std::vector<std::string> env = std::move(extraEnv);
    for (std::string v : std::vector<std::string>{
             "SDL_AUDIODRIVER=dummy", "QUILLMAZE_DUMP=" + (dir / "dump").string(),
             "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"})
      env.push_back(std::move(v));
    // The drawing path the tests run on, when one is chosen (the suite runs on each).
    if (const char* drawing = std::getenv("QUILLMAZE_RENDERER"))
      env.push_back("QUILLMAZE_RENDERER=" + std::string(drawing));
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    std::vector<std::string> argv = {gameBinary().string(), "--assets", assets.string(), "--prefs",
                                     (dir / "progress.save").string()};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    pid_ = spawn(argv, environmentWith(env), dir / "game.log");
  }
  ~Game() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The exit status once the game has ended by itself.
  int exitStatus() {
    int s = waitFor(pid_);
    pid_ = -1;
    return s;
  }
  std::string log() const { return readFile(dir_ / "game.log"); }
  pid_t pid() const { return pid_; }

  // The latest dump numbered above `after`, waiting for it; null if none came.
  Json dumpAfter(long after) {
    auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      Json j = Json::parse(readFile(dir_ / "dump.json"), nullptr, false);
      if (j.is_object() && j.value("dump", 0L) > after) {
        dump_ = j;
        return j;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
  }
  // Asks for a dump of the current frame.
  Json dumpNow() {
    long last = dump_.is_object() ? dump_.value("dump", 0L) : 0;
    kill(pid_, SIGUSR1);
    return dumpAfter(last);
  }
  // Asks for dumps until `holds` is true of one.
  template <class F>
  Json dumpWhen(F holds) {
    auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      Json j = dumpNow();
      if (j.is_null() || holds(j)) return j;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return dump_;
  }

  // Runs xdotool with these arguments on the game's display.
  int xdotool(const std::string& args) const {
    return std::system(
        ("DISPLAY=" + display_ + " timeout 30 xdotool " + args + " >/dev/null 2>&1").c_str());
  }
  std::string window() {
    if (!window_.empty()) return window_;
    std::string cmd = "DISPLAY=" + display_ +
                      " timeout 30 xdotool search --sync --onlyvisible --name '^Quillmaze$'";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[64] = {0};
      if (fgets(buf, sizeof buf, p)) window_ = std::to_string(std::strtoul(buf, nullptr, 10));
      pclose(p);
    }
    return window_;
  }

  // Mouse actions at a canvas point (origin at the centre, y up), through the letterbox of the
  // last dump.
  void clickCanvas(float x, float y) { mouseAt(x, y, " click 1"); }
  void pressCanvas(float x, float y) { mouseAt(x, y, " mousedown 1"); }
  void moveCanvas(float x, float y) { mouseAt(x, y, " sleep 0.03"); }
  void release() { xdotool("mouseup 1"); }
  // A right click: pins a second finger there, or lifts the pinned one.
  void rightClickCanvas(float x, float y) { mouseAt(x, y, " click 3"); }
  // `times` clicks at one point, `delayMs` apart, as a player tapping again and again.
  void clickCanvasRepeatedly(float x, float y, int times, int delayMs) {
    mouseAt(
        x, y,
        " click --repeat " + std::to_string(times) + " --delay " + std::to_string(delayMs) + " 1");
  }
  void key(const std::string& keys) { xdotool("key --clearmodifiers " + keys); }
  void type(const std::string& text) { xdotool("type --delay 30 '" + text + "'"); }
  void focusWindow() { xdotool("windowfocus --sync " + window()); }
  // The canvas point of the shown object whose path is `path` or ends in "/" + `path`, from
  // the last dump; false when no such object is shown.
  bool find(const std::string& path, float& x, float& y) const {
    for (const auto& [key, at] : dump_["positions"].items()) {
      bool match = key == path ||
                   (key.size() > path.size() &&
                    key.compare(key.size() - path.size() - 1, std::string::npos, "/" + path) == 0);
      if (!match) continue;
      x = at[0];
      y = at[1];
      return true;
    }
    return false;
  }

  // Waits for a dump that shows the object at `path` and clicks its centre; false if it never
  // showed. Each click is followed by a dump, so the game has taken the click before the next.
  bool clickObject(const std::string& path) {
    Json d = dumpWhen([&](const Json& j) { return j["positions"].contains(path); });
    if (d.is_null() || !d["positions"].contains(path)) return false;
    clickCanvas(d["positions"][path][0], d["positions"][path][1]);
    dumpNow();
    return true;
  }
  // Waits for a dump in which `holds` is true; false if none came in time.
  template <class F>
  bool waitUntil(F holds) {
    Json d = dumpWhen(holds);
    return !d.is_null() && holds(d);
  }

 private:
  void mouseAt(float x, float y, const std::string& then) {
    const Json& c = dump_["canvas"];
    float s = c["scale"], ox = c["x"], oy = c["y"];
    int h = dump_["window"]["height"];
    int wx = static_cast<int>(std::lround((x + 360) * s + ox));
    int wy = static_cast<int>(std::lround(h - ((y + 640) * s + oy)));
    xdotool("mousemove --window " + window() + " " + std::to_string(wx) + " " + std::to_string(wy) +
            then);
  }

  std::string display_;
  fs::path dir_;
  pid_t pid_ = -1;
  std::string window_;
  Json dump_;
};

// Whether the binary was built with the SDL front end (a build without SDL says so at once).
bool hasWindowFrontEnd() {
  static const bool has = [] {
    fs::path dir = fs::temp_directory_path() / ("quillmaze-probe-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Game probe("", fs::path(QM_TEST_DATA) / ".." / "window" / "data", dir);
    probe.exitStatus();
    bool front = probe.log().find("no window front end") == std::string::npos;
    fs::remove_all(dir);
    return front;
  }();
  return has;
}

bool shows(const Json& dump, const std::string& path) {
  for (const auto& s : dump["shown"])
    if (s == path) return true;
  return false;
}

// A frame the game dumped, as RGBA pixels (0xRRGGBBAA), rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }
};

Picture readPicture(const fs::path& file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_file(&png, file.c_str())) return p;
  png.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return p;
  p.width = static_cast<int>(png.width);
  p.height = static_cast<int>(png.height);
  p.pixels.resize(bytes.size() / 4);
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = (std::uint32_t{bytes[4 * i]} << 24) | (std::uint32_t{bytes[4 * i + 1]} << 16) |
                  (std::uint32_t{bytes[4 * i + 2]} << 8) | bytes[4 * i + 3];
  return p;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hasWindowFrontEnd()) GTEST_SKIP() << "built without the SDL front end";
    if (findProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    XServer& x = XServer::get();
    if (!x.running()) GTEST_SKIP() << x.why();
    dir_ = fs::temp_directory_path() /
           ("quillmaze-window-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
  }

  // Starts the game and waits for its first dump.
  std::unique_ptr<Game> start() {
    auto game = std::make_unique<Game>(XServer::get().display(),
                                       fs::path(QM_TEST_DATA) / ".." / "window" / "data", dir_);
    Json first = game->dumpAfter(0);
    EXPECT_FALSE(first.is_null()) << game->log();
    EXPECT_FALSE(game->window().empty()) << "no window named Quillmaze";
    return game;
  }

  fs::path dir_;
};

TEST_F(WindowTest, AClickOnAButtonAnswersAndTheSuccessPanelOpens) {
  auto game = start();
  Json steady = game->dumpWhen([](const Json& d) { return d["frame"].get<long>() > 10; });
  EXPECT_EQ(steady["scene"], "Home");
  // A frame that shows what the one before showed renders no string anew.
  EXPECT_EQ(steady["rendered"]["texts"], 0);
  EXPECT_EQ(steady["texts"]["Field/Typed"], "");

  game->clickCanvas(-170, 250);  // Yes
  Json ticked = game->dumpWhen([](const Json& d) { return shows(d, "Tick"); });
  EXPECT_TRUE(shows(ticked, "Tick")) << game->log();
  Json done = game->dumpWhen([](const Json& d) { return shows(d, "TruePanel"); });
  EXPECT_TRUE(shows(done, "TruePanel"));
  EXPECT_FALSE(shows(done, "Cross"));
}

// Nothing moves on the fixture's home screen, so after its first frames the game keeps stepping
// but draws and presents only the frames a dump reads back. Left alone for a few seconds, it
// is asked for one dump, whose figures cover the last couple of seconds of frames.
TEST_F(WindowTest, AStillScreenKeepsSteppingButIsNotPresentedEveryFrame) {
  auto game = start();
  long before = game->dumpNow()["frame"];
  std::this_thread::sleep_for(std::chrono::seconds(3));
  Json still = game->dumpNow();
  ASSERT_FALSE(still.is_null());
  EXPECT_GT(still["frame"].get<long>(), before + 20) << "the logic kept stepping";
  ASSERT_GT(still["frames"]["counted"].get<long>(), 20);
  EXPECT_LT(still["frames"]["presentedShare"].get<double>(), 0.5);
  // A change still shows at once: the click's answer is drawn.
  game->clickCanvas(-170, 250);  // Yes
  Json ticked = game->dumpWhen([](const Json& d) { return shows(d, "Tick"); });
  EXPECT_TRUE(shows(ticked, "Tick"));
  EXPECT_GT(ticked["rendered"]["items"].get<int>(), 0);
}

TEST_F(WindowTest, ResizedToAnyShapeTheCanvasStaysWholeTheGameFillsItAndClicksStillLand) {
  auto game = start();
  struct Size {
    int w, h;
  };
  for (Size size : {Size{900, 400}, Size{300, 900}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    game->xdotool("windowsize --sync " + game->window() + " " + std::to_string(size.w) + " " +
                  std::to_string(size.h));
    Json d = game->dumpWhen([&](const Json& j) { return j["window"]["width"] == size.w; });
    ASSERT_EQ(d["window"]["width"], size.w);
    ASSERT_EQ(d["window"]["height"], size.h);
    // The whole reference canvas fits, centred, touching two opposite sides.
    float scale = d["canvas"]["scale"];
    EXPECT_FLOAT_EQ(scale, std::min(size.w / 720.0f, size.h / 1280.0f));
    EXPECT_NEAR(d["canvas"]["x"].get<float>(), (size.w - 720 * scale) / 2, 0.5);
    EXPECT_NEAR(d["canvas"]["y"].get<float>(), (size.h - 1280 * scale) / 2, 0.5);
    // And the game fills the window: its stretched backdrop at every edge, no bar beside it.
    Picture shot = readPicture(dir_ / "dump.png");
    ASSERT_EQ(shot.width, size.w);
    ASSERT_EQ(shot.height, size.h);
    const std::uint32_t backdrop = 0xcfe3f7ff;
    for (auto [x, y] :
         {std::pair{0, 0}, std::pair{size.w - 1, 0}, std::pair{0, size.h - 1},
          std::pair{size.w - 1, size.h - 1}, std::pair{size.w / 2, 0}, std::pair{0, size.h / 2}})
      EXPECT_EQ(shot.at(x, y), backdrop) << x << ", " << y;
  }
  game->clickCanvas(-170, 250);  // Yes, at the new size
  Json ticked = game->dumpWhen([](const Json& d) { return shows(d, "Tick"); });
  EXPECT_TRUE(shows(ticked, "Tick"));

  // Hidden and shown again, the game keeps its scene and draws the canvas as before.
  game->xdotool("windowunmap --sync " + game->window());
  game->xdotool("windowmap --sync " + game->window());
  Json restored = game->dumpWhen([](const Json& d) { return d["window"]["width"] == 300; });
  EXPECT_EQ(restored["scene"], "Home");
  EXPECT_EQ(restored["window"]["width"], 300);
}

TEST_F(WindowTest, TypedTextGoesIntoTheFieldWithinItsLimitAndEnterConfirms) {
  auto game = start();
  game->clickCanvas(0, 20);  // the field
  Json focused = game->dumpWhen([](const Json& d) { return !d["focusedField"].is_null(); });
  ASSERT_EQ(focused["focusedField"], "Field");
  game->focusWindow();
  game->type("sunflowers");  // ten letters into a field of eight
  game->key("BackSpace");
  Json typed = game->dumpWhen([](const Json& d) { return d["texts"]["Field/Typed"] == "sunflow"; });
  EXPECT_EQ(typed["texts"]["Field/Typed"], "sunflow");
  // The "s" typed into the field is text, not a shake.
  EXPECT_FALSE(shows(typed, "Prize"));
  game->key("Return");
  Json judged = game->dumpWhen([](const Json& d) { return shows(d, "Cross"); });
  EXPECT_TRUE(shows(judged, "Cross"));
}

TEST_F(WindowTest, APressedPieceFollowsTheMouseUntilReleased) {
  auto game = start();
  game->pressCanvas(250, -420);  // the puck
  for (int x = 200; x >= -250; x -= 50) game->moveCanvas(static_cast<float>(x), -380);
  Json held = game->dumpWhen([](const Json& d) { return d["positions"]["Puck"][0] < -200; });
  EXPECT_NEAR(held["positions"]["Puck"][0].get<float>(), -250, 4);
  EXPECT_NEAR(held["positions"]["Puck"][1].get<float>(), -380, 4);
  game->release();
  game->moveCanvas(0, -500);  // released, it stays where it was let go
  Json after = game->dumpNow();
  EXPECT_NEAR(after["positions"]["Puck"][0].get<float>(), -250, 4);
}

// Two buttons held at once with a mouse: a right click pins one finger on the first, the left
// button holds the second. The pin stays where it was put while the mouse moves on.
TEST_F(WindowTest, APinnedFingerAndTheLeftButtonHoldTwoButtonsTogether) {
  auto game = start();
  game->pressCanvas(200, 400);  // Two alone, with the left button: not enough
  game->release();
  game->rightClickCanvas(-200, 400);  // One, pinned
  game->moveCanvas(0, -300);
  game->moveCanvas(150, 380);
  Json before = game->dumpNow();
  EXPECT_FALSE(shows(before, "Tick")) << "one button held is not yet the answer";
  game->pressCanvas(200, 400);  // Two, while One is still held by the pin
  Json both = game->dumpWhen([](const Json& d) { return shows(d, "Tick"); });
  EXPECT_TRUE(shows(both, "Tick")) << game->log();
  game->release();
  game->rightClickCanvas(0, -300);  // lifts the pin wherever the mouse is
  Json done = game->dumpWhen([](const Json& d) { return shows(d, "TruePanel"); });
  EXPECT_TRUE(shows(done, "TruePanel"));
}

// The real game: level select to level 119, whose two Save buttons are held together with the
// mouse, one by a pinned right click and the other by the left button.
TEST_F(WindowTest, Level119IsWonWithAPinnedFingerAndTheLeftButton) {
  {
    platform::SaveFile seed(dir_ / "progress.save");
    ASSERT_TRUE(seed.save({{"level", 119}, {"highestLevel", 119}, {"back", 1}}).ok);
  }
  Game game(XServer::get().display(), QM_ASSETS, dir_);
  ASSERT_FALSE(game.dumpAfter(0).is_null()) << game.log();
  ASSERT_FALSE(game.window().empty());
  // Clicks the shown object named by `path`, waiting until it is shown.
  auto click = [&](const std::string& path) {
    float x = 0, y = 0;
    Json d = game.dumpWhen([&](const Json&) { return game.find(path, x, y); });
    ASSERT_TRUE(game.find(path, x, y)) << path << " is not shown";
    game.clickCanvas(x, y);
  };
  Json menu = game.dumpWhen([](const Json& d) { return shows(d, "LevelsMenu"); });
  ASSERT_TRUE(shows(menu, "LevelsMenu")) << game.log();
  if (shows(menu, "DailyGiftPanel")) click("DailyGiftPanel/Card/Later");
  click("L119");  // the menu opens on the page of the highest level reached
  Json level = game.dumpWhen([](const Json& d) { return shows(d, "Level119"); });
  ASSERT_TRUE(shows(level, "Level119")) << game.log();

  float lx = 0, ly = 0, rx = 0, ry = 0;
  ASSERT_TRUE(game.find("Level119/Left", lx, ly));
  ASSERT_TRUE(game.find("Level119/Right", rx, ry));
  game.rightClickCanvas(lx, ly);  // pinned on Save cat
  game.moveCanvas(0, 0);
  EXPECT_FALSE(shows(game.dumpNow(), "Tick")) << "one held is not yet the answer";
  game.pressCanvas(rx, ry);  // and Save dog with the left button
  Json won = game.dumpWhen([](const Json& d) { return shows(d, "TruePanel"); });
  EXPECT_TRUE(shows(won, "TruePanel")) << game.log();
  EXPECT_TRUE(shows(won, "Level119/DogSaved"));
  game.release();
  game.rightClickCanvas(0, 0);
}

TEST_F(WindowTest, TheShakeKeyShakesWhenNoFieldTakesTheLetters) {
  {
    platform::SaveFile seed(dir_ / "progress.save");
    ASSERT_TRUE(seed.save({{"level", 84}}).ok);  // the level whose shake shows a prize
  }
  auto game = start();
  game->focusWindow();
  game->key("s");
  Json shaken = game->dumpWhen([](const Json& d) { return shows(d, "Prize"); });
  EXPECT_TRUE(shows(shaken, "Prize"));
}

TEST_F(WindowTest, EscapeQuitsWithExitZeroAndTheSettingIsSaved) {
  auto game = start();
  game->clickCanvas(170, 250);  // Sound: sound effects on
  game->dumpNow();
  game->focusWindow();
  game->key("Escape");
  EXPECT_EQ(game->exitStatus(), 0) << game->log();
  EXPECT_NE(game->log().find("Quit"), std::string::npos);
  auto saved = platform::SaveFile(dir_ / "progress.save").load();
  EXPECT_EQ(saved.values["SoundEffects"], 1);
}

// Start-up refusals: one clear line, status 2, before any window. Each case is a copy of the
// fixture assets with one fault.
// The folders (by inode) a process watches through inotify, as its descriptors' /proc entries
// list them.
std::set<ino_t> watchedFolders(pid_t pid) {
  std::set<ino_t> watched;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fdinfo", ec)) {
    std::ifstream in(fd.path());
    std::string line;
    while (std::getline(in, line)) {
      auto at = line.find(" ino:");
      if (line.rfind("inotify ", 0) == 0 && at != std::string::npos)
        watched.insert(static_cast<ino_t>(std::stoull(line.substr(at + 5), nullptr, 16)));
    }
  }
  return watched;
}

ino_t inodeOf(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(WindowTest, WithoutDevNoSceneFolderIsWatched) {
  auto game = start();
  auto watched = watchedFolders(game->pid());
  EXPECT_FALSE(
      watched.count(inodeOf(fs::path(QM_TEST_DATA) / ".." / "window" / "data" / "scenes")));
}

// An author at work: the game started with --dev on a copy of the assets, level 6 played, its
// file saved as an editor saves (a new file renamed over the old), then broken, then mended.
TEST_F(WindowTest, WithDevASavedLevelIsSeenAndABrokenOneIsNamedOverTheLastGood) {
  fs::path assets = dir_ / "assets";
  fs::copy(QM_ASSETS, assets, fs::copy_options::recursive);
  {
    platform::SaveFile seed(dir_ / "progress.save");
    ASSERT_TRUE(seed.save({{"level", 6}, {"highestLevel", 6}, {"back", 1}}).ok);
  }
  Game game(XServer::get().display(), assets, dir_, {}, {"--dev", "--set", "adNetwork.fill=never"});
  ASSERT_FALSE(game.dumpAfter(0).is_null()) << game.log();
  ASSERT_FALSE(game.window().empty());
  auto watched = watchedFolders(game.pid());
  EXPECT_TRUE(watched.count(inodeOf(assets / "scenes")));
  EXPECT_TRUE(watched.count(inodeOf(assets / "scenes" / "levels")));
  Json menu = game.dumpWhen([](const Json& d) { return shows(d, "LevelsMenu"); });
  ASSERT_TRUE(shows(menu, "LevelsMenu")) << game.log();
  if (shows(menu, "DailyGiftPanel")) {
    ASSERT_TRUE(game.clickObject("DailyGiftPanel/Card/Later"));
  }
  ASSERT_TRUE(game.clickObject("LevelsMenu/Page1/L6"));
  ASSERT_TRUE(game.waitUntil([](const Json& d) { return shows(d, "Level6"); })) << game.log();

  const fs::path file = assets / "scenes" / "levels" / "level06.json";
  const std::string original = readFile(file);
  const std::string asked = "How many days in 5 weeks?", edited = "How many days in 6 weeks?";
  ASSERT_NE(original.find(asked), std::string::npos);
  std::string text = original;
  text.replace(text.find(asked), asked.size(), edited);
  auto saveAs = [&](const std::string& contents) {
    std::ofstream(file.string() + "~") << contents;
    fs::rename(file.string() + "~", file);
  };
  auto question = [](const Json& d) { return d["texts"].value("Level6/Question", std::string()); };
  saveAs(text);
  Json seen = game.dumpWhen([&](const Json& d) { return question(d) == edited; });
  EXPECT_EQ(question(seen), edited) << game.log();
  EXPECT_TRUE(shows(seen, "Level6"));
  EXPECT_EQ(seen["texts"]["TopBar/LevelLabel"], "No.6");

  std::ofstream(file, std::ios::trunc) << text.substr(0, text.size() / 2);
  Json broken = game.dumpWhen([](const Json& d) { return shows(d, "ReloadError"); });
  ASSERT_TRUE(shows(broken, "ReloadError")) << game.log();
  std::string line = broken["texts"]["ReloadError/Message"];
  EXPECT_EQ(line.rfind("levels/level06.json: malformed JSON", 0), 0u) << line;
  EXPECT_TRUE(shows(broken, "Level6")) << "the last good level is kept";
  EXPECT_EQ(question(broken), edited);
  // Drawn: the bar's colour in the margin left of its words, in the frame the dump read back.
  Picture frame = readPicture(dir_ / "dump.png");
  ASSERT_GT(frame.width, 0);
  const Json& c = broken["canvas"];
  float s = c["scale"], ox = c["x"], oy = c["y"];
  float bx = broken["positions"]["ReloadError"][0], by = broken["positions"]["ReloadError"][1];
  int px = static_cast<int>(std::lround((bx - 344 + 360) * s + ox));
  int py = static_cast<int>(std::lround(frame.height - ((by + 640) * s + oy)));
  std::uint32_t bar = frame.at(px, py);
  EXPECT_TRUE((bar >> 24) > 0x70 && ((bar >> 16) & 0xff) < 0x40 && ((bar >> 8) & 0xff) < 0x40)
      << std::hex << bar;

  saveAs(text);
  Json mended = game.dumpWhen([](const Json& d) { return !shows(d, "ReloadError"); });
  EXPECT_FALSE(shows(mended, "ReloadError")) << game.log();
  EXPECT_TRUE(shows(mended, "Level6"));
  EXPECT_EQ(question(mended), edited);

  // What the start checks beyond loading, a reload checks too: an emoji the font lacks.
  const std::string calendar = "\"🗓️\"";
  ASSERT_NE(text.find(calendar), std::string::npos);
  std::string odd = text;
  odd.replace(odd.find(calendar), calendar.size(), "\"\\uE000\"");
  saveAs(odd);
  Json refused = game.dumpWhen([](const Json& d) { return shows(d, "ReloadError"); });
  ASSERT_TRUE(shows(refused, "ReloadError")) << game.log();
  EXPECT_EQ(refused["texts"]["ReloadError/Message"].get<std::string>().rfind(
                "game_scene.json: the object \"Level6/Calendar\" draws the emoji", 0),
            0u)
      << refused["texts"]["ReloadError/Message"];
  EXPECT_TRUE(shows(refused, "Level6/Calendar")) << "the last good level is kept";
  saveAs(text);
  EXPECT_FALSE(
      shows(game.dumpWhen([](const Json& d) { return !shows(d, "ReloadError"); }), "ReloadError"));
}

TEST_F(WindowTest, BadAssetsAreOneClearMessageAndExitTwo) {
  struct Case {
    const char* name;
    const char* file;  // replaced by `scene`
    const char* scene;
    const char* expected;
  };
  // The game scene's clips are only proven at start, not kept, but proven all the same; both
  // scenes are checked on a thread of their own while the window opens, and still no window
  // shows a frame of a scene that failed.
  const Case cases[] = {
      {"damaged scene", "home.json", "{\"objects\": [ {\"name\": ", "home.json: malformed JSON"},
      {"unknown field", "home.json", R"({"objects": [{"name": "A", "colour": 1}]})",
       "/objects/0/colour: unknown field"},
      {"missing sound", "home.json", R"({"objects": [{"name": "A", "music": "no_such_tune"}]})",
       "the sound clip \"no_such_tune\" has no file"},
      {"missing emoji", "home.json",
       R"({"objects": [{"name": "Odd", "size": [9, 9], "image": {"emoji": "\uE000"}}]})",
       "the object \"Odd\" draws the emoji"},
      {"missing sound of the game scene", "game_scene.json",
       R"({"objects": [{"name": "A", "music": "no_such_tune"}]})",
       "game_scene.json: the sound clip \"no_such_tune\" has no file"},
      {"undecodable sound of the game scene", "game_scene.json",
       R"({"objects": [{"name": "A", "music": "broken"}]})", "broken.wav cannot be decoded"},
      {"missing emoji of the game scene", "game_scene.json",
       R"({"objects": [{"name": "Odd", "size": [9, 9], "image": {"emoji": "\uE000"}}]})",
       "game_scene.json: the object \"Odd\" draws the emoji"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path assets = dir_ / "assets";
    fs::remove_all(assets);
    fs::copy(fs::path(QM_TEST_DATA) / ".." / "window" / "data", assets,
             fs::copy_options::recursive);
    std::ofstream(assets / "scenes" / c.file) << c.scene;
    std::ofstream(assets / "sounds" / "broken.wav") << "RIFF, but no sound";
    Game game(XServer::get().display(), assets, dir_);
    EXPECT_EQ(game.exitStatus(), 2);
    std::string log = game.log();
    EXPECT_NE(log.find(c.expected), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir_ / "dump.json")) << "a frame was drawn";
  }
}

// A second start on the same save, as from the desktop's menu where no terminal shows stderr:
// a message box says the game is already running, and the second start ends with status 2 once
// it is closed. The first game plays on.
TEST_F(WindowTest, ASecondStartShowsAMessageBoxAndLeavesTheFirstGamePlaying) {
  if (findProgram("xwininfo").empty()) GTEST_SKIP() << "xwininfo is not installed";
  auto first = start();
  Game second(XServer::get().display(), fs::path(QM_TEST_DATA) / ".." / "window" / "data", dir_);
  // xdotool's search passes over SDL's message box, which sets no class; the window tree has it.
  std::string box;
  const std::string find = "DISPLAY=" + XServer::get().display() +
                           " xwininfo -root -tree | grep '\"Quillmaze is already running\"'";
  for (auto until = Clock::now() + kPatience; box.empty() && Clock::now() < until;) {
    if (FILE* p = popen(find.c_str(), "r")) {
      char buf[256] = {0};
      if (fgets(buf, sizeof buf, p)) box = std::to_string(std::strtoul(buf, nullptr, 16));
      pclose(p);
    }
    if (box.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(box.empty()) << "no message box: " << second.log();
  first->xdotool("key --window " + box + " Return");
  EXPECT_EQ(second.exitStatus(), 2);
  EXPECT_NE(second.log().find("Quillmaze is already running with the save file"), std::string::npos)
      << second.log();
  EXPECT_FALSE(first->dumpNow().is_null()) << "the first game still runs";
}

// With the sound drivers a player gets (SDL's own search, or the one SDL_AUDIODRIVER names), a
// machine without sound (as the test machines are) says so in the game's one line, without a
// line of ALSA's or of another sound library's before it; one with sound says nothing.
TEST_F(WindowTest, AMachineWithoutSoundSaysSoInOneLine) {
  // Empty, the variable names no driver: SDL's own search, as most players get it.
  for (const char* driver : {"SDL_AUDIODRIVER=", "SDL_AUDIODRIVER=alsa"}) {
    SCOPED_TRACE(driver);
    Game game(XServer::get().display(), fs::path(QM_TEST_DATA) / ".." / "window" / "data", dir_,
              {driver});
    ASSERT_FALSE(game.dumpAfter(0).is_null()) << game.log();
    const std::string log = game.log();
    std::size_t said = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.rfind("[", 0), 0u) << "a line not of the game's: " << line;
      if (line.find("No sound device") != std::string::npos) ++said;
    }
    EXPECT_LE(said, 1u) << log;
  }
}

// OpenGL is not started where it could only draw on the CPU: on an X server that offers no
// direct rendering (neither DRI3 nor DRI2 nor NVIDIA's GLX, as this one), the game draws in
// software and Mesa's driver is never loaded. Where something steers OpenGL (a Mesa driver
// named) it is started and asked which rasteriser it got, as where the player asks for the
// accelerated renderer.
TEST_F(WindowTest, OpenGlIsStartedOnlyWhereItMayReachAGpu) {
  const struct Case {
    const char* what;
    std::vector<std::string> env;
    const char* said;  // the log's line of where the drawing went
    bool started;
  } cases[] = {
      {"nothing named", {"QUILLMAZE_RENDERER="}, "OpenGL is not started", false},
      {"a Mesa driver named",
       {"QUILLMAZE_RENDERER=", "GALLIUM_DRIVER=llvmpipe"},
       "OpenGL draws on the CPU",
       true},
      {"the accelerated renderer asked for",
       {"QUILLMAZE_RENDERER=accelerated"},
       "Renderer: opengl",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "dump.json");  // the last case's
    Game game(XServer::get().display(), fs::path(QM_TEST_DATA) / ".." / "window" / "data", dir_,
              c.env, {"--log-level", "debug"});
    ASSERT_FALSE(game.dumpAfter(0).is_null()) << game.log();
    const std::string log = game.log();
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    // Mesa's driver, once loaded, stays mapped.
    const std::string maps = readFile("/proc/" + std::to_string(game.pid()) + "/maps");
    EXPECT_EQ(maps.find("_dri.so") != std::string::npos, c.started);
  }
}

// A sound server's socket that takes each client and hangs up on it at once, so the client's
// start fails there and then, as where a server would not have it.
class HangingUpServer {
 public:
  explicit HangingUpServer(const fs::path& socketPath) {
    fs::create_directories(socketPath.parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                     listen(fd_, 4) != 0)) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~HangingUpServer() {
    if (fd_ >= 0) close(fd_);
  }
  HangingUpServer(const HangingUpServer&) = delete;
  HangingUpServer& operator=(const HangingUpServer&) = delete;
  bool listening() const { return fd_ >= 0; }
  // Whether a client called within the time; it is hung up on.
  bool called() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kPatience.count() * 1000)) <= 0) return false;
    int client = accept(fd_, nullptr, nullptr);
    if (client >= 0) close(client);
    return client >= 0;
  }

 private:
  int fd_ = -1;
};

// PulseAudio's client (SDL's first sound driver) makes its runtime folder, $XDG_RUNTIME_DIR/pulse,
// whenever it starts looking for its server, found or not. Where no server can answer, SDL's
// search leaves that driver out; where one may (its socket, or the one PULSE_SERVER names), or
// where the player names the driver, it is started as SDL would, and the server is called.
TEST_F(WindowTest, ThePulseAudioDriverIsStartedOnlyWhereItsServerMayAnswer) {
  const fs::path run = dir_ / "run", named = dir_ / "elsewhere" / "server";
  struct Case {
    const char* what;
    std::vector<std::string> env;
    fs::path socket;  // where a server listens, if anywhere
    bool started;
  } cases[] = {
      {"no server anywhere", {"SDL_AUDIODRIVER="}, {}, false},
      {"a server at the user's socket", {"SDL_AUDIODRIVER="}, run / "pulse" / "native", true},
      {"the server PULSE_SERVER names",
       {"SDL_AUDIODRIVER=", "PULSE_SERVER=unix:" + named.string()},
       named,
       true},
      {"the driver named by the player", {"SDL_AUDIODRIVER=pulseaudio"}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(run);
    fs::remove_all(named.parent_path());
    fs::create_directories(run);
    std::vector<std::string> env = c.env;
    // A user of their own: no client.conf of the machine's user, no runtime folder of theirs.
    for (std::string v : {"HOME=" + (dir_ / "home").string(),
                          "XDG_CONFIG_HOME=" + (dir_ / "home" / "config").string(),
                          "XDG_RUNTIME_DIR=" + run.string()})
      env.push_back(std::move(v));
    std::unique_ptr<HangingUpServer> server;
    if (!c.socket.empty()) {
      server = std::make_unique<HangingUpServer>(c.socket);
      ASSERT_TRUE(server->listening()) << c.socket;
    }
    Game game(XServer::get().display(), fs::path(QM_TEST_DATA) / ".." / "window" / "data", dir_,
              env);
    if (server) {
      EXPECT_EQ(server->called(), c.started);
    }
    // The search is over once the game has said where it ended.
    auto until = Clock::now() + kPatience;
    while (game.log().find("No sound device") == std::string::npos && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string log = game.log();
    ASSERT_NE(log.find("No sound device"), std::string::npos) << log;
    if (!server) {
      EXPECT_EQ(fs::exists(run / "pulse"), c.started) << log;
    }
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("[", 0), 0u) << "a line not of the game's: " << line;
  }
}

TEST(WindowlessTest, WithoutADisplayTheGameSaysSoAndNamesTheHeadlessRunner) {
  if (!hasWindowFrontEnd()) GTEST_SKIP() << "built without the SDL front end";
  fs::path dir = fs::temp_directory_path() / ("quillmaze-nodisplay-" + std::to_string(getpid()));
  fs::create_directories(dir);
  Game game("", fs::path(QM_TEST_DATA) / ".." / "window" / "data", dir);
  EXPECT_NE(game.exitStatus(), 0);
  std::string log = game.log();
  EXPECT_NE(log.find("no display"), std::string::npos) << log;
  EXPECT_NE(log.find("quillmaze --headless --script FILE"), std::string::npos) << log;
  fs::remove_all(dir);
}

// A newcomer's first minutes in the real game, from a fresh save: the daily gift collected,
// levels 1 to 3 solved, the music switched off, the game quit with the back key and started
// again. The tips, the level reached and the setting are where the player left them. The
// simulated ad network is set never to fill, so no ad card stands over the levels.
TEST_F(WindowTest, ANewcomersFirstMinutesAreKeptAcrossARestart) {
  const fs::path assets = QM_ASSETS;
  const std::vector<std::string> noAds = {"--set", "adNetwork.fill=never"};
  auto shown = [](const std::string& path) {
    return [path](const Json& d) { return shows(d, path); };
  };
  {
    Game game(XServer::get().display(), assets, dir_, {}, noAds);
    ASSERT_FALSE(game.dumpAfter(0).is_null()) << game.log();
    ASSERT_FALSE(game.window().empty());
    ASSERT_TRUE(game.waitUntil(shown("DailyGiftPanel"))) << "a first start offers the gift";
    ASSERT_TRUE(game.clickObject("DailyGiftPanel/Card/Collect"));
    ASSERT_TRUE(game.waitUntil([](const Json& d) { return !shows(d, "DailyGiftPanel"); }));
    ASSERT_TRUE(game.clickObject("Home/Play"));
    ASSERT_TRUE(game.clickObject("LevelsMenu/Page1/L1"));
    ASSERT_TRUE(game.waitUntil(shown("Level1"))) << game.log();

    auto solved = [&](int level) {
      EXPECT_TRUE(game.waitUntil(shown("TruePanel"))) << "level " << level << "\n" << game.log();
      EXPECT_TRUE(game.clickObject("TruePanel/Card/Next"));
      std::string next = "Level" + std::to_string(level + 1);
      EXPECT_TRUE(game.waitUntil(shown(next))) << next;
    };
    // Level 1: the reset button turns the animals round, and the sun is the smallest.
    ASSERT_TRUE(game.clickObject("TopBar/ResetButton"));
    ASSERT_TRUE(game.clickObject("Level1/Sun"));
    solved(1);
    // Level 2: the slice pulled aside shows the piece behind it, four in all.
    ASSERT_TRUE(game.clickObject("TopBar/ResetButton"));
    Json d = game.dumpNow();
    ASSERT_TRUE(d["positions"].contains("Level2/Slice3"));
    float x = d["positions"]["Level2/Slice3"][0], y = d["positions"]["Level2/Slice3"][1];
    game.pressCanvas(x, y);
    for (int k = 1; k <= 10; ++k) game.moveCanvas(x + (200 - x) * k / 10, y + (-60 - y) * k / 10);
    game.release();
    game.dumpNow();
    ASSERT_TRUE(game.clickObject("Level2/Four"));
    solved(2);
    // Level 3: the biggest is the watermelon, wherever two turns leave it.
    ASSERT_TRUE(game.clickObject("TopBar/ResetButton"));
    ASSERT_TRUE(game.clickObject("TopBar/ResetButton"));
    ASSERT_TRUE(game.clickObject("Level3/Watermelon"));
    solved(3);

    ASSERT_TRUE(game.clickObject("TopBar/BackButton"));
    ASSERT_TRUE(game.clickObject("BackBar/Back"));
    ASSERT_TRUE(game.clickObject("Home/Settings"));
    ASSERT_TRUE(game.waitUntil(shown("SettingsPanel/Card/MusicSwitch/On")));
    ASSERT_TRUE(game.clickObject("SettingsPanel/Card/MusicSwitch"));
    ASSERT_TRUE(game.waitUntil(shown("SettingsPanel/Card/MusicSwitch/Off")));
    ASSERT_TRUE(game.clickObject("SettingsPanel/Card/Close"));
    ASSERT_TRUE(game.waitUntil([](const Json& j) { return !shows(j, "SettingsPanel"); }));
    game.focusWindow();
    game.key("Escape");
    ASSERT_EQ(game.exitStatus(), 0) << game.log();
  }
  auto saved = platform::SaveFile(dir_ / "progress.save").load().values;
  EXPECT_EQ(saved["tipsLeft"], 4) << "the gift's two and the first-run grant's two";
  EXPECT_EQ(saved["level"], 4);
  EXPECT_EQ(saved["highestLevel"], 4);
  EXPECT_EQ(saved["Music"], 1) << "music off";

  fs::remove(dir_ / "dump.json");  // the new process numbers its dumps from 1 again
  Game again(XServer::get().display(), assets, dir_, {}, noAds);
  Json first = again.dumpAfter(0);
  ASSERT_FALSE(first.is_null()) << again.log();
  ASSERT_FALSE(again.window().empty());
  Json home = again.dumpWhen([](const Json& j) { return j["frame"].get<long>() > 5; });
  EXPECT_FALSE(shows(home, "DailyGiftPanel")) << "collected today already";
  EXPECT_FALSE(shows(home, "HomeMusic"));
  EXPECT_EQ(home["texts"]["Home/Tips/Count"], "4");
  ASSERT_TRUE(again.clickObject("Home/Play"));
  Json menu = again.dumpNow();
  EXPECT_FALSE(shows(menu, "LevelsMenu/Page1/Lock4")) << "level 4 is reached";
  EXPECT_TRUE(shows(menu, "LevelsMenu/Page1/Lock5"));
  ASSERT_TRUE(again.clickObject("LevelsMenu/Page1/L4"));
  ASSERT_TRUE(again.waitUntil(shown("Level4")));
  Json level = again.dumpNow();
  EXPECT_EQ(level["texts"]["TopBar/LevelLabel"], "No.4");
  EXPECT_EQ(level["texts"]["TopBar/TipButton/Count"], "4");
  EXPECT_FALSE(shows(level, "GameMusic"));
}

// The interstitial in a real window. The success panel's next button is clicked again and again
// just as the ad appears over it: none of those clicks is an ad click, and none reaches the
// button under the card either. Once the card takes input a click on it is an ad click and its
// close button closes it; then the game takes the click on next.
TEST_F(WindowTest, NextClickedAsTheInterstitialAppearsIsNoAdClick) {
  const char* scene = R"({"objects": [
    {"name": "Background", "size": [720, 1280],
     "image": {"shape": "rect", "color": "#cfe3f7", "blocksPointer": false}},
    {"name": "Controller", "components": [
      {"type": "GameControl", "fields": {"mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
    {"name": "Ads", "components": [
      {"type": "LevelChecker", "fields": {"GC": "Controller", "o": "Ads"}},
      {"type": "Helperofinter", "fields": {"inter": "Ads"}},
      {"type": "Inter", "enabled": false, "fields": {"statusLabel": "Status", "lc": "Ads"}}]},
    {"name": "Status", "text": ""},
    {"name": "Yes", "position": [0, 250], "size": [280, 150],
     "image": {"shape": "rect", "radius": 30, "color": "#3cc98a"}, "text": {"text": "Yes", "size": 56},
     "button": {"click": "GameControl.AnsTrue"}},
    {"name": "Tick", "shown": false, "size": [160, 160], "image": {"emoji": "✅"}},
    {"name": "Cross", "shown": false, "size": [160, 160], "image": {"emoji": "❌"}},
    {"name": "TruePanel", "shown": false, "size": [720, 1280],
     "image": {"shape": "rect", "color": "#ffffffee"}, "components": [{"type": "ShowHide"}],
     "children": [
      {"name": "InterCheck", "components": [{"type": "CheckForInter", "fields": {"lc": "Ads"}}]},
      {"name": "Next", "position": [0, -300], "size": [440, 130],
       "image": {"shape": "rect", "radius": 65, "color": "#06d6a0"}, "text": {"text": "Next", "size": 50},
       "button": {"click": "TruePanel:ShowHide.Hide"}}]}
  ]})";
  fs::path assets = dir_ / "assets";
  fs::copy(fs::path(QM_TEST_DATA) / ".." / "window" / "data", assets, fs::copy_options::recursive);
  std::ofstream(assets / "scenes" / "home.json") << scene;
  // The stored level reads 0 on a fresh save, which asks for an interstitial; it loads at once.
  Game game(XServer::get().display(), assets, dir_, {}, {"--set", "adNetwork.framesUntilLoaded=1"});
  ASSERT_FALSE(game.dumpAfter(0).is_null()) << game.log();
  ASSERT_FALSE(game.window().empty());
  ASSERT_TRUE(game.clickObject("Yes"));
  ASSERT_TRUE(game.waitUntil([](const Json& d) { return shows(d, "TruePanel"); })) << game.log();
  Json up = game.dumpWhen([](const Json& d) { return !d["adCards"].empty(); });
  ASSERT_FALSE(up["adCards"].empty()) << game.log();
  ASSERT_FALSE(up["adCards"][0]["takesInput"].get<bool>()) << "the card appeared a moment ago";
  const float nx = up["positions"]["TruePanel/Next"][0], ny = up["positions"]["TruePanel/Next"][1];

  game.clickCanvasRepeatedly(nx, ny, 5, 40);
  Json after = game.dumpNow();
  ASSERT_FALSE(after["adCards"].empty());
  EXPECT_FALSE(after["adCards"][0]["takesInput"].get<bool>())
      << "every click came before the card listened";
  EXPECT_TRUE(shows(after, "TruePanel")) << "no click reached next under the card";
  EXPECT_EQ(game.log().find("Interstitial ad clicked."), std::string::npos) << game.log();

  Json listening = game.dumpWhen([](const Json& d) {
    return !d["adCards"].empty() && d["adCards"][0]["takesInput"].get<bool>();
  });
  ASSERT_TRUE(listening["adCards"][0]["closable"].get<bool>()) << "its close button is up";
  game.clickCanvas(nx, ny);
  game.dumpWhen([&](const Json&) {
    return game.log().find("Interstitial ad clicked.") != std::string::npos;
  });
  EXPECT_NE(game.log().find("Interstitial ad clicked."), std::string::npos)
      << "a click on a listening card is the ad's";
  game.clickCanvas(listening["adCards"][0]["close"][0], listening["adCards"][0]["close"][1]);
  ASSERT_TRUE(game.waitUntil([](const Json& d) { return d["adCards"].empty(); })) << game.log();
  EXPECT_NE(game.log().find("Interstitial ad did close."), std::string::npos);
  EXPECT_TRUE(shows(game.dumpNow(), "TruePanel"));
  game.clickCanvas(nx, ny);
  EXPECT_TRUE(game.waitUntil([](const Json& d) { return !shows(d, "TruePanel"); }))
      << "with the card gone, next is the game's again";
}

}  // namespace

#ifdef QM_HAS_SDL
#if defined(__SANITIZE_ADDRESS__)
struct LeaksIgnored {
  LeaksIgnored() { __lsan_disable(); }
  ~LeaksIgnored() { __lsan_enable(); }
};
#else
// Nothing to do without the leak checker; the guard's variables are still the code's intent.
struct [[maybe_unused]] LeaksIgnored {};
#endif

// SDL's own finger events, as a touch screen (and the browser, whose touches SDL delivers as
// finger events) sends them, pushed into SDL's event queue for the game's window: xdotool has no
// fingers. The pump makes them touches, so the game scene's keyboard comes up for the field and
// its keys type; the mouse's click on the same field brings up nothing.
class FingerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XServer& x = XServer::get();
    if (!x.running()) GTEST_SKIP() << x.why();
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    {
      // The system's X and GL libraries that SDL loads and unloads leave allocations behind, as
      // the game's window does (see Game above); the game's own code stays leak-checked.
      LeaksIgnored ignored;
      library = platform::sdl::Library::start(platform::sdl::Library::Video::Needed, error);
      ASSERT_TRUE(library) << error;
      window = platform::sdl::Window::open("Quillmaze fingers", false, error);
      ASSERT_TRUE(window) << error;
    }
    pump = std::make_unique<platform::sdl::InputPump>(*window, game.engine, nullptr);
    game.store.set("level", 24);
    game.store.set("highestLevel", 24);
    auto failed = game.engine.loadScene("Game Scene");
    ASSERT_FALSE(failed) << *failed;
    frames(1);
  }
  void TearDown() override {
    LeaksIgnored ignored;
    pump.reset();
    window.reset();
    library.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      pump->poll();
      int w = 0, h = 0;
      window->drawableSize(w, h);
      game.engine.setWindowSize(w, h);
      game.engine.step(1.0f / 60);
    }
  }
  // Where an object's centre is, as SDL's finger events give it: 0 to 1 from the top left.
  SDL_FPoint normalised(const std::string& path) {
    int w = 0, h = 0;
    window->drawableSize(w, h);
    engine::Vec2 p = game.engine.camera().worldToScreen(game.object(path).worldPosition());
    return {p.x / w, 1 - p.y / h};
  }
  void finger(Uint32 type, SDL_FPoint at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = at.x;
    e.tfinger.y = at.y;
    e.tfinger.windowID = window->id();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void touch(const std::string& path) {
    finger(SDL_FINGERDOWN, normalised(path));
    frames(1);
    finger(SDL_FINGERUP, normalised(path));
    frames(1);
  }
  bool shown(const std::string& path) { return game.object(path).shownInScene(); }

  std::unique_ptr<platform::sdl::Library> library;
  app::HeadlessGame game{QM_ASSETS};
  std::unique_ptr<platform::sdl::Window> window;
  std::unique_ptr<platform::sdl::InputPump> pump;
};

TEST_F(FingerTest, AFingerOnTheFieldBringsUpTheKeyboardAndItsKeysType) {
  int w = 0, h = 0;
  window->drawableSize(w, h);
  engine::Vec2 field =
      game.engine.camera().worldToScreen(game.object("Level24/Field").worldPosition());
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.windowID = window->id();
  click.button.x = static_cast<int>(field.x / window->pixelsPerPointX());
  click.button.y = static_cast<int>((h - field.y) / window->pixelsPerPointY());
  SDL_PushEvent(&click);
  frames(1);
  click.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&click);
  frames(20);
  ASSERT_EQ(game.engine.ui().focusedField(), &game.object("Level24/Field"));
  EXPECT_FALSE(shown("OnScreenKeyboard")) << "a mouse's click brings up no keyboard";

  touch("Level24/Field");
  frames(20);
  ASSERT_TRUE(shown("OnScreenKeyboard"));
  touch("OnScreenKeyboard/Key_8");
  touch("OnScreenKeyboard/Key_7");
  EXPECT_EQ(engine::textOf(&game.object("Level24/Field/Typed")), "87");
  touch("OnScreenKeyboard/Enter");
  EXPECT_TRUE(shown("Tick"));
}
#endif
