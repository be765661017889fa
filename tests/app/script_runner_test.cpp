// The input-script language and the headless runner, in-process and as the real executable.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "app/headless_game.h"
#include "app/script_runner.h"
#include "engine/log.h"
#include "platform/save_file.h"

namespace {

// QM_TEST_DATA is a macro the build has to define. It names the folder with the test scenes and
// scripts, without a closing slash, so uses of it add one.
const std::string kData = QM_TEST_DATA;

// The README's table of script lines lists the runner's verbs: no more, no fewer.
TEST(ScriptVerbs, TheReadmesTableListsEveryVerbOfTheRunnersTable) {
  std::ifstream in(std::filesystem::path(QM_ASSETS).parent_path() / "README.md");
  std::string line;
  bool inSection = false;
  std::set<std::string> listed;
  static const std::regex code("`([a-z]+)[^`]*`");
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Input scripts";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    std::string first = line.substr(1, line.find('|', 1) - 1);  // the "line" column
    for (std::sregex_iterator it(first.begin(), first.end(), code), end; it != end; ++it)
      listed.insert((*it)[1].str());
  }
  std::set<std::string> verbs;
  for (const auto& v : app::scriptVerbs()) {
    verbs.insert(v.name);
    EXPECT_EQ(v.usage.rfind(v.name, 0), 0u) << v.usage << ": a usage starts with its verb";
  }
  EXPECT_EQ(listed, verbs);
}

// A script that cannot be parsed and the complete message expected for it. The text is compared
// for equality, so a change of wording in the parser has to be repeated here.
struct BadLine {
  const char* script;
  const char* message;
};

class BadScriptTest : public ::testing::TestWithParam<BadLine> {};

// Only the parser is called, with no game loaded, so these are faults it can find from the text
// alone. Objects that do not exist, such as A, play no part.
TEST_P(BadScriptTest, IsRefusedNamingTheLine) {
  std::vector<app::ScriptStep> steps;
  auto outcome = app::parseScriptText(GetParam().script, steps);
  EXPECT_EQ(outcome.kind, app::ScriptOutcome::Kind::BadScript);
  EXPECT_EQ(outcome.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptTest,
    ::testing::Values(BadLine{"tap A\njump B", "line 2: unknown step \"jump\""},
                      BadLine{"tap A x0", "line 1: expected: tap [touch] OBJECT [xN]"},
                      BadLine{"\n\ntype F \"open", "line 3: a quoted text is not closed"},
                      BadLine{"wait -1", "line 1: expected: wait FRAMES"},
                      BadLine{"press 0 A",
                              "line 1: expected: press [touch] [FINGER] OBJECT, a finger "
                              "being 1 to 10"},
                      // "touch" says what kind of finger, and is no object.
                      BadLine{"tap touch", "line 1: expected: tap [touch] OBJECT [xN]"},
                      BadLine{"type touch F", "line 1: expected: type [touch] FIELD \"text\""},
                      BadLine{"scrub 0", "line 1: expected: scrub X Y"},
                      BadLine{"scrub touch 0 0", "line 1: expected: scrub X Y"},
                      BadLine{"release 11",
                              "line 1: expected: release [FINGER], a finger being 1 to 10"},
                      // Counts past the runner's maximum are refused rather than wrapped.
                      BadLine{"wait 10000001", "line 1: expected: wait FRAMES"},
                      BadLine{"wait 99999999999999999999", "line 1: expected: wait FRAMES"},
                      BadLine{"hold A 4294967296", "line 1: expected: hold [touch] OBJECT FRAMES"},
                      BadLine{"tap A x2147483648", "line 1: expected: tap [touch] OBJECT [xN]"},
                      BadLine{"expect key level 3",
                              "line 1: expected: expect shown|hidden|uncovered OBJECT, "
                              "expect inside|outside OBJECT AREA, expect key KEY = VALUE, "
                              "expect log \"line\", or expect text OBJECT \"text\""}));

TEST(ScriptRunner, ReportsTheFirstFailedCheckWithWhatWasSeen) {
  engine::LogCapture log;
  app::HeadlessGame game;
  ASSERT_FALSE(game.load(kData + "/yes_no.json"));
  game.run(1);
  std::vector<app::ScriptStep> steps;
  ASSERT_EQ(app::parseScriptText("tap No   # wrong\nexpect shown Cross\nexpect key level = 4\n"
                                 "expect shown Tick\n",
                                 steps)
                .kind,
            app::ScriptOutcome::Kind::Passed);
  auto outcome = app::runScript(game, steps, log);
  EXPECT_EQ(outcome.kind, app::ScriptOutcome::Kind::CheckFailed);
  // The message carries both the expected value and the one found, so a failed script can be
  // understood from its output alone.
  EXPECT_EQ(outcome.message, "line 3: expected stored \"level\" = 4, but it is 0");
}

// A name that finds no object is the script's fault, whatever the step: the same outcome (and
// so the same exit status) for a tap, a drag and a check.
TEST(ScriptRunner, ANameThatFindsNoObjectIsABadScriptWhateverTheStep) {
  engine::LogCapture log;
  app::HeadlessGame game;
  ASSERT_FALSE(game.load(kData + "/yes_no.json"));
  game.run(1);
  for (const char* line : {"tap Nope", "hold Nope 5", "drag Nope to 0 0", "drag Yes onto Nope",
                           "expect shown Nope", "expect hidden Nope", "expect text Nope \"x\"",
                           "expect inside Yes Nope", "expect uncovered Nope/Deeper"}) {
    SCOPED_TRACE(line);
    std::vector<app::ScriptStep> steps;
    ASSERT_EQ(app::parseScriptText(line, steps).kind, app::ScriptOutcome::Kind::Passed);
    auto outcome = app::runScript(game, steps, log);
    EXPECT_EQ(outcome.kind, app::ScriptOutcome::Kind::BadScript) << outcome.message;
    EXPECT_NE(outcome.message.find("Nope"), std::string::npos) << outcome.message;
  }
}

// "uncovered" checks what a player can see, not only what is shown: a piece lying under another
// fails until the one on top is dragged away, while its own children and a drawing with nothing
// to draw do not cover it. "inside" and "outside" check where a piece was moved to.
TEST(ScriptRunner, UncoveredInsideAndOutsideCheckWhatThePlayerSees) {
  engine::LogCapture log;
  app::HeadlessGame game;
  // Hidden is 100 wide and Top is 120 wide at the same centre, so Top covers it entirely. Seed
  // lies on Hidden but is its child. Clear spans both and comes later in the scene, but its colour
  // has zero alpha, so it must not count as covering.
  auto error = game.loadText(R"({"objects": [
    {"name": "Hidden", "position": [-100, 0], "size": [100, 100], "image": {"emoji": "🍉"},
     "children": [{"name": "Seed", "size": [20, 20], "image": {"shape": "ellipse"}}]},
    {"name": "Top", "position": [-100, 0], "size": [120, 120], "image": {"emoji": "🍉"},
     "collider": {"shape": "box", "size": [120, 120], "3d": true},
     "components": [{"type": "DragScript"}]},
    {"name": "Clear", "position": [-100, 0], "size": [300, 300],
     "image": {"shape": "rect", "color": "#00000000"}}
  ]})");
  ASSERT_FALSE(error) << *error;
  game.run(1);
  // Parses and runs a script in the one shared game, so each call starts from where the previous
  // one left the pieces.
  auto run = [&](const char* text) {
    std::vector<app::ScriptStep> steps;
    EXPECT_EQ(app::parseScriptText(text, steps).kind, app::ScriptOutcome::Kind::Passed);
    return app::runScript(game, steps, log);
  };
  auto first = run("expect uncovered Hidden\n");
  EXPECT_EQ(first.kind, app::ScriptOutcome::Kind::CheckFailed);
  EXPECT_EQ(first.message, "line 1: expected Hidden uncovered, but Top is drawn over it");
  auto inside = run("expect outside Top Hidden\n");
  // Being inside is judged by the centre of the piece, here the same point as the centre of
  // Hidden, and not by its edges.
  EXPECT_EQ(inside.message, "line 1: expected Top outside Hidden, but its centre lies inside");
  // The drag moves Top's centre to (200, 200), so it spans 140 to 260 on both axes, well away from
  // Hidden, which ends at x = -50. Hidden's centre (-100, 0) lies within Clear, which spans x -250
  // to 50.
  EXPECT_EQ(run("drag Top to 200 200\nexpect uncovered Hidden\nexpect uncovered Top\n"
                "expect outside Top Hidden\nexpect inside Hidden Clear\n")
                .kind,
            app::ScriptOutcome::Kind::Passed);
}

// Two buttons that win only while both are held, one finger each.
const char* kTwoButtons = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl",
      "fields": {"mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
  {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
  {"name": "TruePanel", "shown": false},
  {"name": "Left", "size": [200, 200], "position": [-200, 0],
   "button": {"down": "GameControl.Button1Press", "up": "GameControl.Button1Stop"}},
  {"name": "Right", "size": [200, 200], "position": [200, 0],
   "button": {"down": "GameControl.Button2Press", "up": "GameControl.Button2Stop"}}
]})";

TEST(ScriptRunner, FingersAreNamedAndASecondPressNeedsASecondFinger) {
  struct Case {
    const char* script;
    app::ScriptOutcome::Kind kind;
    const char* message;
  };
  using Kind = app::ScriptOutcome::Kind;
  // A step that names no finger uses finger 1, and so does every tap; the last case can tap only
  // because finger 2 holds the other button. The cases expecting a hidden panel wait the same 70
  // frames as the winning ones, so they cannot pass just because the panel had too little time to
  // open.
  for (const Case& c : std::vector<Case>{
           {"press 1 Left\npress 2 Right\nwait 70\nexpect shown TruePanel", Kind::Passed, ""},
           {"press Left\nrelease\npress Right\nwait 70\nexpect hidden TruePanel", Kind::Passed, ""},
           {"press 2 Right\nrelease 2\npress 1 Left\nrelease 1\nwait 70\n"
            "expect hidden TruePanel",
            Kind::Passed, ""},
           {"press Left\npress Right", Kind::BadScript,
            "line 2: finger 1 is already down; release it, or press with another finger (press 2 "
            "OBJECT)"},
           {"press 2 Left\npress 2 Right", Kind::BadScript,
            "line 2: finger 2 is already down; release it, or press with another finger (press 3 "
            "OBJECT)"},
           {"press 1 Left\nrelease 2", Kind::BadScript, "line 2: finger 2 is not down"},
           {"release", Kind::BadScript, "line 1: finger 1 is not down"},
           {"press Left\ntap Right", Kind::BadScript,
            "line 2: finger 1 is down (pressed and not released); a tap needs it free"},
           {"press 2 Left\ntap Right\nwait 70\nexpect shown TruePanel", Kind::Passed, ""},
       }) {
    // Each case gets its own game, so a finger left down by one script cannot make the next one
    // fail.
    engine::LogCapture log;
    app::HeadlessGame game;
    ASSERT_FALSE(game.loadText(kTwoButtons));
    game.run(1);
    std::vector<app::ScriptStep> steps;
    // Parsing succeeds even for the scripts that are refused later. Whether a finger is down
    // depends on the steps before, so it is found while running, though the outcome kind is
    // BadScript as well.
    ASSERT_EQ(app::parseScriptText(c.script, steps).kind, Kind::Passed) << c.script;
    auto outcome = app::runScript(game, steps, log);
    EXPECT_EQ(outcome.kind, c.kind) << c.script << "\n" << outcome.message;
    EXPECT_EQ(outcome.message, c.message) << c.script;
  }
}

// No solution may do what a finger cannot: every point a step touches lies on the 720 x 1280
// canvas, its edges included; one off it refuses the step, naming the line.
TEST(ScriptRunner, RefusesAPointOffTheCanvasNamingTheLine) {
  // The canvas reaches 360 to each side and 640 up and down from its centre, so the centre of
  // Corner is exactly on the canvas corner and still allowed. Far has its left edge at 380 - 20 =
  // 360, touching the canvas, but the step aims at its centre, which is 20 outside.
  const char* scene = R"({"objects": [
    {"name": "Corner", "position": [360, -640], "size": [40, 40], "button": {}},
    {"name": "Far", "position": [380, 0], "size": [40, 40], "button": {}},
    {"name": "Piece", "position": [0, 0], "size": [40, 40], "button": {}}
  ]})";
  const std::string offFar =
      "the centre of Far (380, 0) lies off the 720 x 1280 canvas, where no finger reaches";
  struct Case {
    const char* script;
    std::string message;  // empty: the script runs
  };
  // The first case uses points on the edges and must run. The others put an unreachable point into
  // each kind of step that touches one, both as an object to press and as the target of a drag.
  for (const Case& c :
       {Case{"tap Corner\ndrag Piece to 360 640\ndrag Piece to -360 -640\ndrag Piece onto Corner",
             ""},
        Case{"wait 1\ntap Far", "line 2: " + offFar}, Case{"press Far", "line 1: " + offFar},
        Case{"press 1 Piece\npress 2 Far", "line 2: " + offFar},
        Case{"hold Far 3", "line 1: " + offFar}, Case{"type Far \"1\"", "line 1: " + offFar},
        Case{"drag Far to 0 0", "line 1: " + offFar},
        Case{"drag Piece onto Far", "line 1: " + offFar},
        Case{"tap Piece\ndrag Piece to 380 0",
             "line 2: the point (380, 0) lies off the 720 x 1280 canvas, where no finger reaches"},
        Case{"drag Piece to 0 -760",
             "line 1: the point (0, -760) lies off the 720 x 1280 canvas, where no finger "
             "reaches"}}) {
    SCOPED_TRACE(c.script);
    engine::LogCapture log;
    app::HeadlessGame game;
    ASSERT_FALSE(game.loadText(scene));
    game.run(1);
    std::vector<app::ScriptStep> steps;
    // The parser accepts these scripts even where the coordinates are written out in them; the
    // canvas check belongs to the run, which also knows where the objects are.
    ASSERT_EQ(app::parseScriptText(c.script, steps).kind, app::ScriptOutcome::Kind::Passed);
    auto outcome = app::runScript(game, steps, log);
    EXPECT_EQ(outcome.kind, c.message.empty() ? app::ScriptOutcome::Kind::Passed
                                              : app::ScriptOutcome::Kind::BadScript);
    EXPECT_EQ(outcome.message, c.message);
  }
}

// A long run keeps only the log lines its checks name, however much else is written.
TEST(ScriptRunner, TheCaptureKeepsOnlyTheLinesChecksAskFor) {
  std::vector<app::ScriptStep> steps;
  ASSERT_EQ(app::parseScriptText("wait 3\nexpect log \"wanted\"\nexpect log \"never\"", steps).kind,
            app::ScriptOutcome::Kind::Passed);
  // Gathers the texts of the log checks before anything runs, so that the capture can be told in
  // advance what to look for. The wait step adds nothing.
  auto watched = app::logLinesChecked(steps);
  EXPECT_EQ(watched, (engine::LogCapture::Texts{"never", "wanted"}));
  engine::LogCapture log(watched);
  // These lines are written while the capture is active, but no check names them, so they must
  // leave no trace in it.
  for (int i = 0; i < 10000; ++i) engine::log().trace("frame {}", i);
  engine::log().info("wanted");
  engine::log().trace("wanted");
  // A capture given a list of texts counts their appearances and stores no lines, which keeps its
  // memory use from growing with the length of the run.
  EXPECT_TRUE(log.lines().empty());
  // The level does not matter: one info line and one trace line add up to 2.
  EXPECT_EQ(log.count("wanted"), 2);
  EXPECT_EQ(log.count("never"), 0);
  // This line was written once, when i was 7, but it is not on the list, so its count stays 0.
  // Asking such a capture about a text it was not given says nothing about the log.
  EXPECT_EQ(log.count("frame 7"), 0);
}

// Runs the real executable and returns its exit status and what it printed.
std::pair<int, std::string> quillmaze(const std::string& args) {
  // Finds the program from the place of the running test, not from the working directory. The
  // symlink is read from Linux's /proc, and a test at build/tests/name leads to
  // build/app/quillmaze.
  auto exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" /
             "quillmaze";
  // The line is run by a shell, so callers must quote their arguments themselves and may use shell
  // features in them. Standard error is joined to the output because error messages are checked
  // there too.
  std::string command = exe.string() + " " + args + " 2>&1";
  // The deleter closes the pipe if building the string throws before the explicit close is
  // reached.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 512> buf;
  while (auto n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  // The exit status can be had only from pclose, so the pointer gives up the stream first;
  // otherwise its deleter would close the same stream again.
  int status = pclose(pipe.release());
  // Takes the exit code out of the wait status: a program that exits with 2 gives a raw status of
  // 512 on Linux. The result has meaning only for a program that exited by itself.
  return {WEXITSTATUS(status), out};
}

TEST(Executable, HelpVersionScriptsAndBadArguments) {
  // `output` is a part that must occur somewhere in what was printed, not the whole of it, so help
  // texts and versions can grow without changes here.
  struct Case {
    std::string args;
    int status;
    std::string output;
  };
  // Ends in the data folder, so that a case completes the script path by adding a slash and a file
  // name.
  std::string scene = " --headless --scene " + kData + "/yes_no.json --script " + kData;
  // Status 0 means success, 1 a script check that failed, and 2 arguments that were refused.
  // /dev/zero has no end, so it has to be refused by its file type before any attempt to read it
  // whole. The shell's printf turns \377 into the single byte 255, which cannot occur in valid
  // UTF-8.
  for (const Case& c : std::vector<Case>{
           {"--help", 0, "Usage: quillmaze"},
           {"--version", 0, "quillmaze 0."},
           {scene + "/yes_passes.script", 0, "all 5 steps passed"},
           {scene + "/no_fails.script", 1, "line 4: expected TruePanel shown, but it is hidden"},
           {"--frobnicate", 2, "unknown option \"--frobnicate\""},
           {"--headless --frames many", 2, "--frames needs a whole number"},
           {"--headless --frames 2147483648", 2, "--frames needs a whole number from 0 to"},
           {"--headless --frames 10000001", 2, "--frames needs a whole number from 0 to"},
           {"--headless --settings /dev/zero", 2, "/dev/zero: is not a regular file"},
           {"--headless --set \"storeUrl=$(printf '\\377')\"", 2, "key \"storeUrl\""},
           {"--script x.script", 2, "add --headless"},
           {"--headless --scene /nonexistent.json", 2, "/nonexistent.json: cannot be read"},
       }) {
    auto [status, out] = quillmaze(c.args);
    EXPECT_EQ(status, c.status) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.output), std::string::npos) << c.args << "\n" << out;
  }
}

// The last change of a script is saved when the runner shuts the game down: a script that ends
// on the frame after a settings switch (which waits for the once-a-second save) must still find
// the save file there to flush it into.
TEST(Executable, AScriptEndingRightAfterASettingsSwitchKeepsTheSwitchAndExitsCleanly) {
  // The seed is 0 when tests are not shuffled, so different runs can share this folder name.
  // Removing what is there first keeps an old save from being loaded and passing for the result of
  // this run.
  auto dir =
      std::filesystem::temp_directory_path() /
      ("qm_runner_exit_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto script = dir / "switch.script";
  std::FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // No wait follows the last tap, so the run ends before the periodic save would be due and the
  // switch reaches the file only through the shutdown.
  std::fputs(
      "tap DailyGiftPanel/Card/Collect\ntap Settings\n"
      "tap SettingsPanel/Card/VibrationButton\n",
      f);
  std::fclose(f);
  auto prefs = dir / "progress.save";
  auto [status, out] = quillmaze("--headless --assets " + std::string(QM_ASSETS) + " --prefs " +
                                 prefs.string() + " --script " + script.string());
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("all 3 steps passed"), std::string::npos) << out;
  // Read after the program has ended, through the same SaveFile class, so the values come from the
  // disk and not from a game still in memory.
  auto saved = platform::SaveFile(prefs).load();
  // The switch was the very last step of the script, so its value is the one that would be missing
  // if the shutdown did not write it out.
  EXPECT_EQ(saved.values["Vibration"], 1) << out;
  EXPECT_EQ(saved.values["tipsLeft"], 2) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
