// The settings file and its command-line overrides: what is read, what wins, and the refusals,
// each naming the file or the --set argument and the key. The headless runner exits 2 on them.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless_runner.h"
#include "app/settings.h"
#include "platform/web_address.h"

namespace {

// Runs app::loadSettings on a temporary file, on overrides in the form key=value, or on both, and
// checks the merged settings or the refusal. Values are layered: built-in defaults first, then the
// file, then the overrides, with the dev option turning developer mode on. The fixture's write()
// fills the file, load() leaves the message in error, and TearDown() removes the file again. A
// refusal is an empty result with an error that opens with its source, and the last test checks
// that runHeadless turns one into exit code 2.
class AppSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the file name, so different tests run side by side in separate
    // processes do not overwrite each other's file.
    file = std::filesystem::temp_directory_path() /
           ("qm_settings_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
  }
  // remove() reports a missing file by its return value, so tests that never write one pass
  // through here too.
  void TearDown() override { std::filesystem::remove(file); }
  // The temporary stream truncates the file and closes it at the end of the statement, so a later
  // call replaces the earlier text and load() sees it complete.
  void write(const std::string& text) { std::ofstream(file) << text; }
  std::optional<app::Settings> load(app::Options o) {
    error.clear();
    return app::loadSettings(o, error);
  }

  std::filesystem::path file;
  std::string error;
};

TEST_F(AppSettingsTest, DefaultsThenFileThenOverridesThenDev) {
  // Empty options name no file and no override, so this gives the built-in values compared with
  // below.
  auto defaults = load({});
  ASSERT_TRUE(defaults) << error;
  EXPECT_TRUE(platform::isWebAddress(defaults->storePage.url));
  EXPECT_TRUE(platform::isPlacementId(defaults->ads.placements.banner));
  EXPECT_FALSE(defaults->ads.developerMode) << "developer mode is off unless asked for";

  write(R"({
    // comments are allowed
    "storeUrl": "https://example.org/game",
    "placements": {"banner": "1234567890123456_6543210987654321"},
    "adNetwork": {"fill": "rate", "fillRate": 0.25, "seed": 9, "framesUntilLoaded": 0,
                  "errorText": "Busy", "valid": false, "videoSeconds": 2.5}
  })");
  app::Options o;
  o.settings = file.string();
  // The value is what follows the first equals sign: the address has a second one in its query,
  // and the error text holds spaces without quotes.
  o.overrides = {"adNetwork.seed=11", "adNetwork.errorText=No ads today",
                 "storeUrl=http://x.org:8080/a?b=c"};
  o.dev = true;
  auto s = load(o);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->storePage.url, "http://x.org:8080/a?b=c");
  EXPECT_EQ(s->ads.placements.banner, "1234567890123456_6543210987654321");
  // The file sets only banner, so its neighbour in placements keeps the default.
  EXPECT_EQ(s->ads.placements.interstitial, defaults->ads.placements.interstitial);
  EXPECT_EQ(s->adNetwork.fill, platform::SimulatedAdsConfig::Fill::Rate);
  EXPECT_DOUBLE_EQ(s->adNetwork.fillRate, 0.25);
  EXPECT_EQ(s->adNetwork.seed, 11u);
  EXPECT_EQ(s->adNetwork.framesUntilLoaded, 0);
  EXPECT_EQ(s->adNetwork.errorText, "No ads today");
  EXPECT_FALSE(s->adNetwork.valid);
  EXPECT_FLOAT_EQ(s->adNetwork.videoSeconds, 2.5f);
  EXPECT_TRUE(s->ads.developerMode);
}

TEST_F(AppSettingsTest, BadValuesAreRefusedNamingTheirSourceAndKey) {
  struct Case {
    const char* fileText;  // null: no file
    const char* override;  // null: none
    // FILE in wantSource stands for the temporary file's path, which is known only at run time;
    // other sources are compared as written.
    const char *wantSource, *wantKey;
  };
  // The placement id accepted in the test above has 16 digits, an underscore and 16 digits; the
  // bad ones here are too short, hold a letter or use a hyphen. The malformed case has no key to
  // name, so a word of the message stands in its place.
  const Case cases[] = {
      {R"({"storeUrl": "ftp://example.org"})", nullptr, "FILE", "storeUrl"},
      {R"({"storeUrl": "https://exa mple.org"})", nullptr, "FILE", "storeUrl"},
      {R"({"storeUrl": "https://"})", nullptr, "FILE", "storeUrl"},
      {R"({"placements": {"interstitial": "123_456"}})", nullptr, "FILE",
       "placements.interstitial"},
      {R"({"placements": {"rewardedVideo": "123456789012345a_1234567890123456"}})", nullptr, "FILE",
       "placements.rewardedVideo"},
      {R"({"placements": "x"})", nullptr, "FILE", "placements"},
      {R"({"adNetwork": {"seed": "seven"}})", nullptr, "FILE", "adNetwork.seed"},
      {R"({"adNetwork": {"framesUntilLoaded": 2.5}})", nullptr, "FILE",
       "adNetwork.framesUntilLoaded"},
      {R"({"adNetwork": {"fill": "sometimes"}})", nullptr, "FILE", "adNetwork.fill"},
      {R"({"developerMode": 1})", nullptr, "FILE", "developerMode"},
      {R"({"adNetwork": {"colour": "red"}})", nullptr, "FILE", "adNetwork.colour"},
      {R"({"storeUrl": "https://example.org",)", nullptr, "FILE", "malformed"},
      {nullptr, "placements.banner=1234567890123456-1234567890123456", "--set placements.banner",
       "placements.banner"},
      {nullptr, "adNetwork.fillRate=1.5", "--set adNetwork.fillRate", "adNetwork.fillRate"},
      {nullptr, "adNetwork.valid=yes", "--set adNetwork.valid", "adNetwork.valid"},
      {nullptr, "volume=3", "--set volume", "volume"},
      // A number past a double's range, and bytes that are not UTF-8, name their key too.
      {R"({"adNetwork": {"seed": 1e400}})", nullptr, "FILE", "adNetwork.seed"},
      {R"({"storeUrl": -1e400})", nullptr, "FILE", "storeUrl"},
      {nullptr, "adNetwork.seed=1e400", "--set adNetwork.seed", "adNetwork.seed"},
      {nullptr, "storeUrl=\xff", "--set storeUrl", "storeUrl"},
      {nullptr, "adNetwork.errorText=\xc0\x80", "--set adNetwork.errorText", "adNetwork.errorText"},
      {nullptr, "adNetwork.fill=\xed\xa0\x80", "--set adNetwork.fill", "adNetwork.fill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileText ? c.fileText : c.override);
    app::Options o;
    if (c.fileText) {
      write(c.fileText);
      o.settings = file.string();
    }
    if (c.override) o.overrides = {c.override};
    EXPECT_FALSE(load(o));
    std::string source = std::string(c.wantSource) == "FILE" ? file.string() : c.wantSource;
    EXPECT_EQ(error.rfind(source, 0), 0u) << error;
    EXPECT_NE(error.find(c.wantKey), std::string::npos) << error;
  }
}

TEST_F(AppSettingsTest, MissingFileIsRefused) {
  app::Options o;
  o.settings = (file.parent_path() / "qm_no_such_settings.json").string();
  EXPECT_FALSE(load(o));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// A settings "file" that is a FIFO, a device or far too large is refused at once, unread.
TEST_F(AppSettingsTest, OnlyARegularFileOfSaneSizeIsRead) {
  const auto fifo = file.parent_path() / ("qm_settings_fifo_" + std::to_string(::getpid()));
  // mkfifo fails on an existing path, so a leftover with the same process id is cleared first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  write("{}");
  std::filesystem::resize_file(file, 64 * 1024 * 1024);  // sparse: costs no disk
  // Opening a FIFO that has no writer blocks, and /dev/zero never ends, so both would hang a
  // reader that did not check the file type first.
  const std::pair<std::string, const char*> cases[] = {
      {fifo.string(), "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {file.parent_path().string(), "is not a regular file"},
      {file.string(), "is too large"},
  };
  ::alarm(30);  // a blocking open would hang here; fail instead
  for (const auto& [path, problem] : cases) {
    app::Options o;
    o.settings = path;
    EXPECT_FALSE(load(o));
    EXPECT_EQ(error.rfind(path + ": " + problem, 0), 0u) << error;
  }
  ::alarm(0);
  std::filesystem::remove(fifo);
}

TEST_F(AppSettingsTest, HeadlessRunnerExitsWithTwoOnBadSettings) {
  app::Options o;
  o.headless = true;
  o.overrides = {"storeUrl=javascript:alert(1)"};
  EXPECT_EQ(app::runHeadless(o), 2);
  // Assignment replaces the list, so this run has the bad byte as its one fault.
  o.overrides = {"storeUrl=\xff"};
  EXPECT_EQ(app::runHeadless(o), 2);
}

}  // namespace
