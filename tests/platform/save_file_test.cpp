#include "platform/save_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <random>

#include "save_file_support.h"

namespace {

using namespace savetest;
using platform::LoadResult;
using platform::SaveFile;
using platform::SaveResult;
using platform::StoredValues;
using Kind = LoadResult::Kind;
using Fault = FaultFileSystem::Fault;

using Names = std::vector<std::string>;

TEST(SaveFile, RoundTripsAnyKeyAndTheWholeInt32Range) {
  // The keys are byte strings an encoding could easily lose: two that differ only in case, an
  // empty one, control bytes, bytes that are not UTF-8, and percent signs that must not come back
  // as escapes. The length 10 keeps the six bytes after the NUL, which a plain literal would drop.
  const StoredValues odd = {
      {"tipsLeft", 3},
      {"tipsleft", 4},
      {"", 1},
      {"line\nbreak\r", INT32_MIN},
      {"quote\"back\\slash", INT32_MAX},
      {std::string("nul\0inside", 10), -1},
      {"\xff\xfe not utf-8 \xc3", 0},
      {"%41 looks escaped %", 41},
      {"caf\xc3\xa9 \x7f\x01", 7},
  };
  TempDir dir;
  // Neither folder exists yet, so the first save has to create both.
  const auto path = dir.path() / "not yet" / "there" / "save.dat";
  SaveFile writer(path);
  // The order matters: the third save turns the file holding the odd keys into the backup, which
  // is how those keys are checked there too.
  for (const StoredValues& values : {StoredValues{}, odd, StoredValues{{"tipsLeft", -5}}}) {
    ASSERT_TRUE(writer.save(values).ok);
    LoadResult loaded = SaveFile(path).load();
    EXPECT_EQ(loaded.kind, Kind::Loaded);
    EXPECT_EQ(loaded.values, values);
    EXPECT_EQ(loaded.message, "");
  }
  // The backup is the file from before the last save, itself a sound save file.
  LoadResult backup = SaveFile(writer.backupPath()).load();
  EXPECT_EQ(backup.kind, Kind::Loaded);
  EXPECT_EQ(backup.values, odd);
  // The full listing also shows that three saves leave no temporary file behind.
  EXPECT_EQ(namesIn(path.parent_path()), (Names{"save.dat", "save.dat.bak"}));
}

TEST(SaveFile, MissingFilesAreAFirstRunOrTheBackup) {
  TempDir dir;
  const auto path = dir.path() / "save.dat";
  LoadResult fresh = SaveFile(path).load();
  EXPECT_EQ(fresh.kind, Kind::Fresh);
  EXPECT_TRUE(fresh.values.empty());
  EXPECT_TRUE(contains(fresh.message, path.string()));

  // What a load leaves after moving a damaged file aside: only the backup.
  writeBytes(withSuffix(path, ".bak"), frame("{\"level\": 4}"));
  // Loading from the backup does not write a new save.dat; the listing at the end of the test
  // would show it.
  LoadResult recovered = SaveFile(path).load();
  EXPECT_EQ(recovered.kind, Kind::Recovered);
  EXPECT_EQ(recovered.values, (StoredValues{{"level", 4}}));
  EXPECT_TRUE(contains(recovered.message, "missing"));

  // With both files unusable the result is Reset and not Fresh, because something was there and
  // was lost. The bad backup is moved aside under its own name.
  writeBytes(withSuffix(path, ".bak"), "garbage");
  LoadResult reset = SaveFile(path).load();
  EXPECT_EQ(reset.kind, Kind::Reset);
  EXPECT_TRUE(reset.values.empty());
  EXPECT_EQ(namesIn(dir.path()), (Names{"save.dat.bak.damaged-1"}));
}

// A save that is a symlink, into a synced folder say, stays a link: each save replaces the file
// it leads to, with the temporary file beside that file, so the linked copy has the progress.
TEST(SaveFile, ASaveThatIsASymlinkIsWrittenThroughToItsTarget) {
  struct Link {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name in data/ -> what it holds
  };
  const Link cases[] = {
      {"a relative link", {{"save.dat", "../synced/progress.save"}}},
      {"an absolute link", {{"save.dat", "ABS/synced/progress.save"}}},
      {"a link to a link", {{"save.dat", "middle"}, {"middle", "../synced/progress.save"}}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.clear();
    fs::create_directories(dir.path() / "data");
    fs::create_directories(dir.path() / "synced");
    const auto path = dir.path() / "data" / "save.dat";
    const auto target = dir.path() / "synced" / "progress.save";
    for (const auto& [name, to] : c.links) {
      std::string held = to;
      if (held.rfind("ABS", 0) == 0) held = dir.path().string() + held.substr(3);
      fs::create_symlink(held, dir.path() / "data" / name);
    }
    for (int level : {1, 2, 3}) {
      SaveFile file(path);
      ASSERT_EQ(file.lock().outcome, platform::SaveLock::Outcome::Taken);
      EXPECT_EQ(file.load().values,
                (level == 1 ? StoredValues{} : StoredValues{{"level", level - 1}}))
          << "the link's target is read back";
      SaveResult saved = file.save({{"level", level}});
      ASSERT_TRUE(saved.ok) << saved.message;
      EXPECT_TRUE(fs::is_symlink(path)) << "the link is not replaced by a file";
      EXPECT_EQ(SaveFile(target).load().values, (StoredValues{{"level", level}}));
    }
    EXPECT_EQ(namesIn(dir.path() / "synced"), (Names{"progress.save"})) << "no temporary file left";
    EXPECT_EQ(SaveFile(withSuffix(path, ".bak")).load().values, (StoredValues{{"level", 2}}))
        << "the backup keeps the save's own name";
  }
}

// Files written by hand in the documented format, sound or not.
TEST(SaveFile, ReadsTheDocumentedFormatAndNothingElse) {
  struct Case {
    std::string bytes;
    std::optional<StoredValues> values;  // none: damaged
  };
  // Cases built with frame get a header that matches their payload, so only the payload or the
  // version can be at fault. The headers written out by hand each differ from the sound one in a
  // single detail. The two values just past the int32 range, 2147483648 and -2147483649, must be
  // refused and not wrapped or clamped.
  const Case cases[] = {
      {frame("{}"), StoredValues{}},
      {frame(R"({"tips%0ALeft":5, "a":-1, "%25":2147483647, "m":-2147483648})"),
       StoredValues{{"tips\nLeft", 5}, {"a", -1}, {"%", INT32_MAX}, {"m", INT32_MIN}}},
      {frame(R"({"%FF%00":0})"), StoredValues{{std::string("\xff\0", 2), 0}}},
      {frame("{}", 2), std::nullopt},
      {frame("{}", 0), std::nullopt},
      {frame(R"({"a":2147483648})"), std::nullopt},
      {frame(R"({"a":-2147483649})"), std::nullopt},
      {frame(R"({"a":99999999999999999999999})"), std::nullopt},
      {frame(R"({"a":1.5})"), std::nullopt},
      {frame(R"({"a":1e2})"), std::nullopt},
      {frame(R"({"a":"1"})"), std::nullopt},
      {frame(R"({"a":null})"), std::nullopt},
      {frame(R"({"a":{}})"), std::nullopt},
      {frame("[1]"), std::nullopt},
      {frame("{"), std::nullopt},
      {frame(""), std::nullopt},
      {frame("{\"\xff\":1}"), std::nullopt},     // not UTF-8, so not JSON
      {frame(R"({"%4":1})"), std::nullopt},      // cut escape
      {frame(R"({"%41":1})"), std::nullopt},     // escape of a byte kept as is
      {frame(R"({"%ff":1})"), std::nullopt},     // lowercase escape
      {frame(R"({"\u0001":1})"), std::nullopt},  // control byte not escaped
      {frame("{}") + "\n", std::nullopt},
      {"QMSAVE 1 2 ffffffff\n{}", std::nullopt},
      {"QMSAVE 1 2 " + std::string("A3A6BF43") + "\n{}", std::nullopt},  // uppercase checksum
      {"QMSAVE 1 02 a3a6bf43\n{}", std::nullopt},
      {"QMSAVE 1  2 a3a6bf43\n{}", std::nullopt},
      {"QMSAVE 1 2 a3a6bf43 \n{}", std::nullopt},
      {"QMSAVE 1 2\n{}", std::nullopt},
      {"QMSAVX 1 2 a3a6bf43\n{}", std::nullopt},
  };
  // Ties the helper to bytes spelled out in full, since most cases rest on it. The 2 before the
  // checksum matches the two bytes of {}. A wrong helper stops the test here instead of failing
  // case after case.
  ASSERT_EQ(frame("{}"), "QMSAVE 1 2 a3a6bf43\n{}");
  TempDir dir;
  const auto path = dir.path() / "save.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Without this, copies from earlier cases would still hold the name ending in .damaged-1, and
    // the comparison below would read the wrong bytes.
    dir.clear();
    writeBytes(path, c.bytes);
    LoadResult r = SaveFile(path).load();
    EXPECT_EQ(r.kind, c.values ? Kind::Loaded : Kind::Reset);
    EXPECT_EQ(r.values, c.values.value_or(StoredValues{}));
    if (!c.values) {
      // The rejected file must survive byte for byte under its new name.
      EXPECT_EQ(readBytes(withSuffix(path, ".damaged-1")), c.bytes);
    }
  }
}

// A real save file, damaged every way a disk or a crash could, loads as its backup or as a reset.
class DamagedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two saves put old_ in the backup and current_ in the main file. The bytes of both are kept
    // so that every attempt can rebuild the folder from them.
    SaveFile file(path_);
    ASSERT_TRUE(file.save(old_).ok);
    ASSERT_TRUE(file.save(current_).ok);
    good_ = readBytes(path_);
    goodBackup_ = readBytes(backup_);
    ASSERT_EQ(file.load().values, current_);
  }

  ::testing::AssertionResult loadsAsDamaged(const std::string& damaged, bool withBackup) {
    // Starting from an empty folder keeps attempts independent, so a test can call this thousands
    // of times and still expect the copy to be number 1.
    dir_.clear();
    writeBytes(path_, damaged);
    if (withBackup) writeBytes(backup_, goodBackup_);
    LoadResult r = SaveFile(path_).load();
    Kind kind = withBackup ? Kind::Recovered : Kind::Reset;
    StoredValues values = withBackup ? old_ : StoredValues{};
    Names names{"save.dat.damaged-1"};
    // The backup's name goes first because the lists are compared in order, and "save.dat.bak"
    // sorts before "save.dat.damaged-1".
    if (withBackup) names.insert(names.begin(), "save.dat.bak");
    if (r.kind != kind || r.values != values)
      return ::testing::AssertionFailure() << "loaded as kind " << static_cast<int>(r.kind)
                                           << " with " << r.values.size() << " values";
    // The message has to name the file and stay on one line.
    if (!contains(r.message, path_.string()) || contains(r.message, "\n"))
      return ::testing::AssertionFailure() << "message: " << r.message;
    // The name save.dat must be gone, the damaged bytes kept unchanged, and the backup left as it
    // was even though its values were used.
    if (namesIn(dir_.path()) != names || readBytes(withSuffix(path_, ".damaged-1")) != damaged ||
        (withBackup && readBytes(backup_) != goodBackup_))
      return ::testing::AssertionFailure() << "the files were not kept as they were";
    return ::testing::AssertionSuccess();
  }

  // Each kind of damage is tried twice, since the same bytes must give Recovered with the old
  // values or Reset with none, depending only on the backup.
  void expectDamaged(const std::string& damaged, const std::string& what) {
    EXPECT_TRUE(loadsAsDamaged(damaged, true)) << what << ", with a backup";
    EXPECT_TRUE(loadsAsDamaged(damaged, false)) << what << ", without a backup";
  }

  // Members are initialised in the order they are declared: path_ needs dir_, and backup_ needs
  // path_, so this order has to stay.
  TempDir dir_;
  const fs::path path_ = dir_.path() / "save.dat";
  const fs::path backup_ = withSuffix(path_, ".bak");
  const StoredValues old_{{"level", 6}};
  // The line break in the key puts an escape in the payload, so the cuts and bit flips below also
  // land inside one.
  const StoredValues current_{{"level", 7}, {"tips\nLeft", -3}};
  std::string good_;
  std::string goodBackup_;
};

TEST_F(DamagedFile, CutAtAnyByte) {
  // Starts at 0, so an empty file counts as damaged and not as a first run. It stops one byte
  // short of the full size, which would be the sound file.
  for (std::size_t n = 0; n < good_.size(); ++n)
    expectDamaged(good_.substr(0, n), "cut to " + std::to_string(n) + " bytes");
}

TEST_F(DamagedFile, AnySingleBitFlipped) {
  for (std::size_t bit = 0; bit < good_.size() * 8; ++bit) {
    std::string damaged = good_;
    // The quotient picks the byte and the remainder the bit. For bit 19 that is byte 2 and mask 8,
    // which turns the S of QMSAVE into an opening bracket.
    damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
    expectDamaged(damaged, "bit " + std::to_string(bit) + " flipped");
  }
}

TEST_F(DamagedFile, OtherwiseGarbled) {
  // The fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string garbage(300, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  std::string payload = good_.substr(good_.find('\n') + 1);
  std::string otherChecksum = good_;
  // The checksum is the eight characters before the first line break. Replacing it with eight
  // others keeps the layout valid, so only comparing it with the payload can reveal the damage.
  otherChecksum.replace(good_.find('\n') - 8, 8, "0badf00d");
  expectDamaged(std::string(good_.size(), '\0'), "zero-filled");
  expectDamaged(std::string(4096, '\0'), "a zero-filled block");
  expectDamaged(garbage, "garbage");
  expectDamaged(frame(payload, 2), "a later format version");
  expectDamaged(otherChecksum, "another checksum");
  expectDamaged(good_ + good_, "written twice");
  expectDamaged(payload, "without its header");
}

TEST_F(DamagedFile, TooLargeIsKeptAsideUnread) {
  writeBytes(backup_, goodBackup_);
  // Growing the file to one byte over the limit tests the boundary itself.
  fs::resize_file(path_, platform::kMaxSaveFileBytes + 1);
  // No fault is set here; the object serves only to record calls, so the test can show that the
  // size was judged without reading the file.
  FaultFileSystem watched;
  LoadResult r = SaveFile(path_, watched).load();
  EXPECT_EQ(r.kind, Kind::Recovered);
  EXPECT_EQ(r.values, old_);
  EXPECT_TRUE(contains(r.message, "too large"));
  EXPECT_FALSE(watched.called(Op::ReadFile, path_));
  EXPECT_EQ(fs::file_size(withSuffix(path_, ".damaged-1")), platform::kMaxSaveFileBytes + 1);
}

TEST_F(DamagedFile, EveryDamagedCopyIsKept) {
  const std::string damage[] = {"first", "second", "third"};
  // The backup stays sound through these rounds, so each load recovers, and each damaged file has
  // to take the next free number instead of replacing an earlier copy.
  for (const std::string& d : damage) {
    writeBytes(path_, d);
    EXPECT_EQ(SaveFile(path_).load().kind, Kind::Recovered);
  }
  // The last load moved save.dat aside, so the backup is all that is left. Its copies are numbered
  // separately, starting again at 1.
  writeBytes(backup_, "bad backup");
  EXPECT_EQ(SaveFile(path_).load().kind, Kind::Reset);
  EXPECT_EQ(readBytes(withSuffix(path_, ".damaged-1")), "first");
  EXPECT_EQ(readBytes(withSuffix(path_, ".damaged-2")), "second");
  EXPECT_EQ(readBytes(withSuffix(path_, ".damaged-3")), "third");
  EXPECT_EQ(readBytes(withSuffix(backup_, ".damaged-1")), "bad backup");
  EXPECT_EQ(namesIn(dir_.path()), (Names{"save.dat.bak.damaged-1", "save.dat.damaged-1",
                                         "save.dat.damaged-2", "save.dat.damaged-3"}));
  // Saving again after the reset starts over cleanly.
  ASSERT_TRUE(SaveFile(path_).save(current_).ok);
  EXPECT_EQ(SaveFile(path_).load().values, current_);
}

TEST(SaveFile, UnreachableFilesAreReportedNotThrown) {
  TempDir dir;
  writeBytes(dir.path() / "plain file", "x");
  // A folder on the way is a file: nothing can be read or created there.
  SaveFile blocked(dir.path() / "plain file" / "save.dat");
  LoadResult r = blocked.load();
  // Untouched differs from Reset: the file could not be examined, so nothing is known to be
  // damaged and nothing may be moved aside.
  EXPECT_EQ(r.kind, Kind::Untouched);
  EXPECT_TRUE(contains(r.message, errnoText(ENOTDIR)));
  SaveResult s = blocked.save({{"level", 1}});
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(contains(s.message, "creating folder"));

  // A folder that cannot be searched (tests may run as root, where permissions do not stop it).
  const auto path = dir.path() / "save.dat";
  ASSERT_TRUE(SaveFile(path).save({{"level", 2}}).ok);
  FaultFileSystem denied;
  denied.error = EACCES;
  // These operations fail on every call, unlike failAt, which picks out a single one.
  denied.broken = {Op::FileInfo, Op::ReadFile, Op::Rename, Op::Exists, Op::CreateNew};
  r = SaveFile(path, denied).load();
  EXPECT_EQ(r.kind, Kind::Untouched);
  EXPECT_TRUE(r.values.empty());
  EXPECT_TRUE(contains(r.message, errnoText(EACCES)));
  EXPECT_FALSE(SaveFile(path, denied).save({{"level", 3}}).ok);
  // Read through the real file system, the old value is still there, so neither the denied load
  // nor the denied save changed the file.
  EXPECT_EQ(SaveFile(path).load().values, (StoredValues{{"level", 2}}));
}

TEST(SaveFile, RefusesToWriteAFileItWouldNotRead) {
  TempDir dir;
  const auto path = dir.path() / "save.dat";
  ASSERT_TRUE(SaveFile(path).save({{"level", 1}}).ok);
  // The key alone is longer than the limit, so the file would be too large whatever the header and
  // the escaping add.
  SaveResult r = SaveFile(path).save({{std::string(platform::kMaxSaveFileBytes + 1, 'k'), 1}});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(contains(r.message, "over the limit")) << r.message;
  EXPECT_EQ(SaveFile(path).load().values, (StoredValues{{"level", 1}}));
}

// Each call a save makes is failed in turn, on a real folder: with hard links, and on a file
// system that refuses them, where the backup is a copy.
TEST(SaveFile, AnyFailingStepLeavesThePreviousFileAndTheNextSaveWorks) {
  TempDir dir;
  const auto path = dir.path() / "save.dat";
  const StoredValues before{{"level", 1}}, attempted{{"level", 2}}, after{{"level", 3}};
  // Gives each attempt the same start: one file at level 1 and no backup, since only one save has
  // been made.
  auto prepare = [&] {
    dir.clear();
    return SaveFile(path).save(before).ok;
  };

  struct StepKind {
    Op op;
    std::string word;  // how the message names the step; empty when the save goes on
    int error;
  };
  // Has to hold every kind of call a save makes. The loop over the steps stops on a call with no
  // row here, and the check after the recording fails for a row no save uses.
  const StepKind kinds[] = {
      {Op::CreateDirectories, "creating folder", EACCES},
      {Op::FileInfo, "checking", EIO},
      {Op::ReadFile, "reading", EIO},
      {Op::CreateNew, "creating", EMFILE},
      {Op::Write, "writing", ENOSPC},
      {Op::Fsync, "syncing", EIO},
      {Op::Close, "closing", EIO},
      // A refused link makes the backup a copy instead.
      {Op::Link, "", EPERM},
      {Op::Rename, "renaming", EROFS},
      {Op::FsyncDirectory, "syncing folder", EIO},
  };
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "with hard links" : "without hard links");
    auto withoutLinks = [&](FaultFileSystem& fs) {
      if (!links) fs.broken = {Op::Link};
    };
    ASSERT_TRUE(prepare());
    // A save that succeeds is recorded first, and its list of calls then sets which positions are
    // failed one by one.
    FaultFileSystem recorder;
    withoutLinks(recorder);
    recorder.error = EPERM;
    ASSERT_TRUE(SaveFile(path, recorder).save(attempted).ok);
    const std::vector<Call> steps = recorder.calls;
    for (const StepKind& k : kinds)
      EXPECT_TRUE(
          std::any_of(steps.begin(), steps.end(), [&](const Call& c) { return c.op == k.op; }))
          << "a save never calls " << FaultFileSystem::name(k.op);

    for (std::size_t i = 0; i < steps.size(); ++i) {
      const StepKind* kind = nullptr;
      for (const StepKind& k : kinds)
        if (k.op == steps[i].op) kind = &k;
      ASSERT_NE(kind, nullptr) << FaultFileSystem::name(steps[i].op);
      std::vector<Fault> faults{Fault::Error};
      // A write can also stop halfway, so it gets two more faults: half written and then an error,
      // or half written and then completed.
      if (kind->op == Op::Write) faults = {Fault::Error, Fault::HalfThenError, Fault::HalfThenFine};
      for (Fault fault : faults) {
        SCOPED_TRACE("step " + std::to_string(i) + ": " + FaultFileSystem::name(kind->op) + " " +
                     steps[i].path.filename().string() + ", fault " +
                     std::to_string(static_cast<int>(fault)));
        ASSERT_TRUE(prepare());
        FaultFileSystem faulty;
        withoutLinks(faulty);
        // Works because a save from the same prepared folder makes the same calls in the same
        // order, so index i is the recorded step.
        faulty.failAt = i;
        faulty.fault = fault;
        faulty.error = kind->error;
        SaveResult r = SaveFile(path, faulty).save(attempted);
        // Half a write is no failure: the rest is written by the next call.
        bool fails = fault != Fault::HalfThenFine && !kind->word.empty();
        EXPECT_EQ(r.ok, !fails) << r.message;
        if (fails) {
          EXPECT_TRUE(contains(r.message, kind->word)) << r.message;
          EXPECT_TRUE(contains(r.message, errnoText(kind->error))) << r.message;
        }
        for (const std::string& name : namesIn(dir.path())) EXPECT_FALSE(name.ends_with(".tmp"));
        // Past the last rename only the folder sync is missing: the new file is already there.
        bool replaced = !fails || kind->op == Op::FsyncDirectory;
        LoadResult loaded = SaveFile(path).load();
        EXPECT_EQ(loaded.kind, Kind::Loaded);
        EXPECT_EQ(loaded.values, replaced ? attempted : before);
        // Whatever failed, the backup is a whole save: the one before, or the first if it was
        // made already.
        LoadResult backup = SaveFile(withSuffix(path, ".bak")).load();
        // Fresh is allowed because the step may have failed before there was any backup.
        EXPECT_TRUE(backup.kind == Kind::Fresh || backup.values == before) << backup.message;
        if (!fails) {
          EXPECT_EQ(backup.values, before);
        }

        ASSERT_TRUE(SaveFile(path).save(after).ok);
        EXPECT_EQ(SaveFile(path).load().values, after);
        // The follow-up save backs up whatever was current: level 2 if the failed attempt had
        // already replaced the file, otherwise level 1.
        EXPECT_EQ(SaveFile(withSuffix(path, ".bak")).load().values, replaced ? attempted : before);
      }
    }
  }
}

// The previous file, already on the disk, becomes the backup as it stands: a save syncs the new
// file and the folder, nothing else. Without hard links the backup costs a synced copy.
TEST(SaveFile, ASaveSyncsTheNewFileAndTheFolderOnly) {
  TempDir dir;
  const auto path = dir.path() / "save.dat";
  const auto backup = withSuffix(path, ".bak");
  struct Case {
    bool links;
    int fileSyncs;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 2}}) {
    SCOPED_TRACE(c.links ? "with hard links" : "without hard links");
    dir.clear();
    // Three saves cover the three situations: no file to keep, a first backup, and a backup that
    // has to be replaced.
    for (std::int32_t level = 1; level <= 3; ++level) {
      FaultFileSystem counting;
      if (!c.links) counting.broken = {Op::Link};
      ASSERT_TRUE(SaveFile(path, counting).save({{"level", level}}).ok);
      auto count = [&](Op op) {
        return std::count_if(counting.calls.begin(), counting.calls.end(),
                             [&](const Call& call) { return call.op == op; });
      };
      // The first save has no file to keep.
      EXPECT_EQ(count(Op::Fsync), level == 1 ? 1 : c.fileSyncs);
      EXPECT_EQ(count(Op::FsyncDirectory), 1);
      EXPECT_EQ(SaveFile(path).load().values, (StoredValues{{"level", level}}));
      if (level > 1) {
        EXPECT_EQ(SaveFile(backup).load().values, (StoredValues{{"level", level - 1}}));
      }
    }
    EXPECT_EQ(namesIn(dir.path()), (Names{"save.dat", "save.dat.bak"}));
  }
  // A save that failed after making the backup leaves both names on one file; the next save
  // keeps that backup and gives the file a new one.
  fs::remove(backup);
  // Both names now lead to the file with level 3, left by the last round of the loop.
  fs::create_hard_link(path, backup);
  FaultFileSystem counting;
  ASSERT_TRUE(SaveFile(path, counting).save({{"level", 4}}).ok);
  EXPECT_TRUE(std::none_of(counting.calls.begin(), counting.calls.end(),
                           [](const Call& call) { return call.op == Op::Link; }));
  EXPECT_EQ(SaveFile(path).load().values, (StoredValues{{"level", 4}}));
  EXPECT_EQ(SaveFile(backup).load().values, (StoredValues{{"level", 3}}));
  // A count of 1 shows that save.dat moved to a new file and the backup is the only name left on
  // the old one. Writing into the shared file would have changed the backup as well.
  EXPECT_EQ(fs::hard_link_count(backup), 1u);
  EXPECT_EQ(namesIn(dir.path()), (Names{"save.dat", "save.dat.bak"}));
}

}  // namespace
