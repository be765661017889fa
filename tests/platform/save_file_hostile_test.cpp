// What is found at the save's names is not always a save file: FIFOs, sockets, folders, devices,
// planted symlinks, a disk that fails to read, another game on the same save. None of it may
// hang the game, lose the latest progress or make it write through something it did not create.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "app/headless_runner.h"
#include "app/options.h"
#include "app/save_opening.h"
#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "engine/store.h"
#include "platform/save_file.h"
#include "save_file_support.h"

namespace {

using namespace savetest;
using platform::LoadResult;
using platform::SaveFile;
using platform::SaveLock;
using platform::StoredValues;
using Kind = LoadResult::Kind;
using Names = std::vector<std::string>;

// A load that blocks forever fails the test instead of hanging it.
class Watchdog {
 public:
  Watchdog() { ::alarm(30); }
  ~Watchdog() { ::alarm(0); }
};

mode_t typeOf(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) < 0) return 0;
  return st.st_mode & S_IFMT;
}

struct OddFile {
  const char* what;
  std::function<void(const fs::path&)> make;
};

const OddFile kOddFiles[] = {
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    {"a socket",
     [](const fs::path& p) {
       int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
       sockaddr_un addr{};
       addr.sun_family = AF_UNIX;
       ASSERT_LT(p.string().size(), sizeof addr.sun_path);
       std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
       ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
       ::close(fd);
     }},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    // A device node needs root to make; a link to one reads the same.
    {"a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
};

class HostileSave : public ::testing::Test {
 protected:
  // The file holds `current_`, its backup `old_`.
  void prepare() {
    dir_.clear();
    ASSERT_TRUE(SaveFile(path_).save(old_).ok);
    ASSERT_TRUE(SaveFile(path_).save(current_).ok);
  }

  TempDir dir_;
  const fs::path path_ = dir_.path() / "save.dat";
  const fs::path backup_ = withSuffix(path_, ".bak");
  const StoredValues old_{{"level", 6}};
  const StoredValues current_{{"level", 7}, {"tipsLeft", 3}};
};

TEST_F(HostileSave, OddFilesAtTheSavePathAreRefusedAndLeftInPlace) {
  for (const OddFile& odd : kOddFiles) {
    SCOPED_TRACE(odd.what);
    prepare();
    fs::remove(path_);
    odd.make(path_);
    const mode_t type = typeOf(path_);
    const Names names = namesIn(dir_.path());
    LoadResult r;
    {
      Watchdog watchdog;
      r = SaveFile(path_).load();
    }
    EXPECT_EQ(r.kind, Kind::Untouched);
    EXPECT_EQ(r.values, old_) << "the backup is still read";
    EXPECT_TRUE(contains(r.message, path_.string() + " is not a regular file")) << r.message;

    // Nothing saves over it: not the scheduler, not a direct save.
    engine::Store store;
    engine::SaveScheduler saver(store, SaveFile(path_), {"level"});
    saver.load();
    EXPECT_TRUE(saver.readOnly());
    store.set("level", 99);
    saver.endOfFrame(100, true);
    EXPECT_FALSE(saver.flush()) << "what changed is not on disk";
    EXPECT_EQ(saver.saves(), 0);
    EXPECT_EQ(saver.notice(), "Progress can't be saved: the save file " + path_.string() +
                                  " is not a regular file");
    auto direct = SaveFile(path_).save({{"level", 98}});
    EXPECT_FALSE(direct.ok);
    EXPECT_TRUE(contains(direct.message, "not a regular file")) << direct.message;

    EXPECT_EQ(namesIn(dir_.path()), names);
    EXPECT_EQ(typeOf(path_), type);
    EXPECT_EQ(SaveFile(backup_).load().values, old_);
  }
}

TEST_F(HostileSave, AnOddBackupIsLeftAloneAndSavingGoesOn) {
  for (const OddFile& odd : kOddFiles) {
    SCOPED_TRACE(odd.what);
    prepare();
    fs::remove(backup_);
    odd.make(backup_);
    const mode_t type = typeOf(backup_);
    Watchdog watchdog;
    LoadResult r = SaveFile(path_).load();
    EXPECT_EQ(r.kind, Kind::Loaded);
    EXPECT_EQ(r.values, current_);
    ASSERT_TRUE(SaveFile(path_).save({{"level", 8}}).ok);
    EXPECT_EQ(SaveFile(path_).load().values, (StoredValues{{"level", 8}}));
    EXPECT_EQ(typeOf(backup_), type);

    // With the save file gone, the odd backup is all there is: nothing is written at all.
    fs::remove(path_);
    r = SaveFile(path_).load();
    EXPECT_EQ(r.kind, Kind::Untouched);
    EXPECT_TRUE(contains(r.message, backup_.string() + " is not a regular file")) << r.message;
    EXPECT_EQ(namesIn(dir_.path()), Names{"save.dat.bak"});
  }
}

// A read that fails once or twice is a passing error: retried, and the latest save loads. One
// that keeps failing leaves both files exactly as they were, and the run does not save.
TEST_F(HostileSave, ReadErrorsAreRetriedAndNeverRollProgressBack) {
  for (int error : {EIO, EACCES, ENOSPC}) {
    for (std::optional<int> failures :
         {std::optional<int>(1), std::optional<int>(2), std::optional<int>()}) {
      SCOPED_TRACE(errnoText(error) + ", failing " +
                   (failures ? std::to_string(*failures) + " times" : "always"));
      prepare();
      const std::string mainBytes = readBytes(path_), backupBytes = readBytes(backup_);
      FaultFileSystem flaky;
      flaky.broken = {Op::ReadFile};
      flaky.brokenCalls = failures;
      flaky.error = error;
      engine::Store store;
      engine::SaveScheduler saver(store, SaveFile(path_, flaky), {"level"});
      engine::LogCapture log;
      saver.load();
      if (failures) {
        EXPECT_EQ(store.values(), current_);
        EXPECT_FALSE(saver.readOnly());
      } else {
        EXPECT_TRUE(saver.readOnly());
        EXPECT_TRUE(store.values().empty());
        store.set("level", 50);
        for (int frame = 0; frame < 5; ++frame) saver.endOfFrame(frame * 2.0, true);
        EXPECT_FALSE(saver.flush()) << "what changed is not on disk";
        EXPECT_NE(saver.notice().find(errnoText(error)), std::string::npos) << saver.notice();
        int said = 0;
        for (const auto& line : log.lines())
          if (contains(line, "playing on without saving") && contains(line, errnoText(error)))
            ++said;
        EXPECT_EQ(said, 1) << "said once";
      }
      EXPECT_EQ(namesIn(dir_.path()), (Names{"save.dat", "save.dat.bak"}));
      EXPECT_EQ(readBytes(path_), mainBytes);
      EXPECT_EQ(readBytes(backup_), backupBytes);
    }
  }
}

// Temp files are made afresh under names nothing has: a symlink planted at any name the save
// might pick is never written through.
TEST_F(HostileSave, PlantedSymlinksAreNeverWrittenThrough) {
  prepare();
  const fs::path victim = dir_.path() / "victim";
  writeBytes(victim, "precious");
  for (const char* name : {".tmp", ".bak.tmp"}) fs::create_symlink(victim, withSuffix(path_, name));
  int fd = -1;
  platform::PosixFileSystem posix;
  EXPECT_EQ(posix.createNew(withSuffix(path_, ".tmp"), fd), EEXIST);

  ASSERT_TRUE(SaveFile(path_).save({{"level", 9}}).ok);
  EXPECT_EQ(SaveFile(path_).load().values, (StoredValues{{"level", 9}}));
  // Every name taken a few times over still finds a free one, and only so many are tried.
  FaultFileSystem taken;
  taken.broken = {Op::CreateNew};
  taken.brokenCalls = 5;
  taken.error = EEXIST;
  EXPECT_TRUE(SaveFile(path_, taken).save({{"level", 10}}).ok);
  taken.brokenCalls.reset();
  auto refused = SaveFile(path_, taken).save({{"level", 11}});
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(contains(refused.message, errnoText(EEXIST))) << refused.message;

  EXPECT_EQ(readBytes(victim), "precious");
  EXPECT_EQ(SaveFile(path_).load().values, (StoredValues{{"level", 10}}));
  EXPECT_EQ(namesIn(dir_.path()),
            (Names{"save.dat", "save.dat.bak", "save.dat.bak.tmp", "save.dat.tmp", "victim"}));
}

TEST_F(HostileSave, ASecondGameOnTheSameSaveIsRefused) {
  prepare();
  app::Options run;
  run.headless = true;
  run.prefs = path_.string();
  run.scene = std::string(QM_TEST_DATA) + "/yes_no.json";
  {
    SaveFile first(path_);
    ASSERT_EQ(first.lock().outcome, SaveLock::Outcome::Taken);
    SaveFile second(path_);
    auto held = second.lock();
    EXPECT_EQ(held.outcome, SaveLock::Outcome::HeldElsewhere);
    EXPECT_TRUE(contains(held.message, "already running")) << held.message;
    EXPECT_TRUE(contains(held.message, path_.string())) << held.message;
    EXPECT_EQ(app::runHeadless(run), 2);
    // Another save in the same folder is another game's business.
    EXPECT_EQ(SaveFile(dir_.path() / "other.dat").lock().outcome, SaveLock::Outcome::Taken);
  }
  EXPECT_EQ(app::runHeadless(run), 0) << "the lock goes with the game that held it";
  EXPECT_EQ(SaveFile(path_).lock().outcome, SaveLock::Outcome::Taken);
}

// A game killed mid-save leaves its temporary file; the next one to hold the lock clears it
// and nothing else.
TEST_F(HostileSave, TheLockHolderClearsTempFilesLeftByAKilledSave) {
  prepare();
  const Names left = {"save.dat.0badf00d.tmp", "save.dat.bak.12345678.tmp"};
  const Names kept = {"other.dat.0badf00d.tmp", "save.dat.0badf00.tmp", "save.dat.0BADF00D.tmp",
                      "save.dat.notes.tmp", "save.dat.tmp"};
  {
    SaveFile other(path_);
    ASSERT_EQ(other.lock().outcome, SaveLock::Outcome::Taken);
    for (const auto& n : left) writeBytes(dir_.path() / n, "half a save");
    for (const auto& n : kept) writeBytes(dir_.path() / n, "someone else's");
    EXPECT_EQ(SaveFile(path_).lock().outcome, SaveLock::Outcome::HeldElsewhere);
    for (const auto& n : left) EXPECT_TRUE(fs::exists(dir_.path() / n)) << "only the holder clears";
  }
  SaveFile file(path_);
  ASSERT_EQ(file.lock().outcome, SaveLock::Outcome::Taken);
  for (const auto& n : left) EXPECT_FALSE(fs::exists(dir_.path() / n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir_.path() / n)) << n;
  EXPECT_EQ(file.load().values, current_);
}

// A lock that cannot be opened never lets the game write unlocked: it plays on without saving,
// says so on screen, and the headless runner says so at the end with status 3. A root user
// opens any file, so a lock without write rights is tried only without root.
TEST_F(HostileSave, ALockThatCannotBeOpenedMeansPlayingWithoutSaving) {
  const fs::path lock = withSuffix(path_, ".lock");
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  std::vector<Case> cases = {
      {"a symlink", [&] { fs::create_symlink(dir_.path() / "elsewhere", lock); }},
      {"a folder", [&] { fs::create_directory(lock); }},
  };
  if (::geteuid() != 0)
    cases.push_back({"no write right", [&] {
                       writeBytes(lock, "");
                       fs::permissions(lock, fs::perms::owner_read);
                     }});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    c.make();
    const std::string mainBytes = readBytes(path_);
    engine::Store store;
    std::string refusal;
    engine::LogCapture log;
    auto saver = app::openSave(store, path_, refusal);
    ASSERT_TRUE(saver) << refusal;
    EXPECT_EQ(store.values(), current_) << "the progress is read";
    EXPECT_TRUE(saver->readOnly());
    EXPECT_EQ(saver->notice().rfind(
                  "Progress can't be saved: cannot open the lock file " + lock.string(), 0),
              0u)
        << saver->notice();
    store.set("level", 40);
    saver->endOfFrame(100, true);
    EXPECT_FALSE(saver->flush());
    EXPECT_EQ(readBytes(path_), mainBytes) << "nothing written without the lock";
    EXPECT_NE(app::closeSave(*saver).find(saver->notice()), std::string::npos);

    app::Options run;
    run.headless = true;
    run.prefs = path_.string();
    run.scene = std::string(QM_TEST_DATA) + "/yes_no.json";
    EXPECT_EQ(app::runHeadless(run), 3) << "a run that was to save and did not fails";
    EXPECT_EQ(readBytes(path_), mainBytes);
    std::error_code ignored;  // a dangling link has no rights to give back
    fs::permissions(lock, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(lock);
  }
}

// A lock whose folder is deleted while the game runs is taken again where it was; one whose
// folder is swapped for another, where a second game took the lock, stops this game's saving.
TEST_F(HostileSave, ALockLostWhileRunningIsTakenAgainOrSavingStops) {
  const fs::path folder = dir_.path() / "data";
  const fs::path save = folder / "progress.save";
  {
    fs::create_directories(folder);
    engine::Store store;
    std::string refusal;
    auto saver = app::openSave(store, save, refusal);
    ASSERT_TRUE(saver);
    fs::remove_all(folder);
    store.set("level", 5);
    EXPECT_TRUE(saver->flush()) << saver->notice();
    EXPECT_EQ(SaveFile(save).load().values.at("level"), 5);
    EXPECT_EQ(SaveFile(save).lock().outcome, SaveLock::Outcome::HeldElsewhere)
        << "the lock is held again";
  }
  {
    engine::Store store;
    std::string refusal;
    engine::LogCapture log;
    auto saver = app::openSave(store, save, refusal);
    ASSERT_TRUE(saver);
    fs::rename(folder, dir_.path() / "moved");
    fs::create_directories(folder);
    SaveFile other(save);
    ASSERT_EQ(other.lock().outcome, SaveLock::Outcome::Taken) << "a second game starts";
    ASSERT_TRUE(other.save({{"level", 77}}).ok);
    store.set("level", 6);
    EXPECT_FALSE(saver->flush());
    EXPECT_TRUE(saver->readOnly());
    EXPECT_NE(saver->notice().find("was moved or deleted while the game ran"), std::string::npos)
        << saver->notice();
    store.set("level", 7);
    saver->endOfFrame(1000, true);
    saver->waitForSaves();
    EXPECT_EQ(SaveFile(save).load().values.at("level"), 77) << "the other game's save stands";
    EXPECT_EQ(SaveFile(dir_.path() / "moved" / "progress.save").load().values.at("level"), 5);
  }
}

}  // namespace
