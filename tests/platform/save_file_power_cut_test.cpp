// The power goes after every write, sync, create, link, rename and close of a save: the disk then
// holds the old state or the new one, never a damaged file, and the new one once save() has
// returned.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/save_file.h"
#include "power_cut_file_system.h"

namespace {

using platform::LoadResult;
using platform::SaveFile;
using platform::StoredValues;
using savetest::MemoryFileSystem;
using savetest::PowerCutFileSystem;
using Files = PowerCutFileSystem::Files;

constexpr int kSeeds = 48;

// The disk as the power left it, as a file system to load from.
MemoryFileSystem disk(const Files& files) {
  MemoryFileSystem fs;
  for (const auto& [name, bytes] : files) fs.files[name] = std::make_shared<std::string>(bytes);
  return fs;
}

// The model itself: unsynced data and names do get lost or torn, or the test below proves
// nothing.
TEST(PowerCut, LosesWhatWasNotSynced) {
  std::set<std::string> seen;
  for (std::uint32_t seed = 0; seed < 20 * kSeeds; ++seed) {
    PowerCutFileSystem fs({{"old", "kept"}}, 4, seed);
    int fd;
    std::size_t written;
    ASSERT_EQ(fs.createNew("new", fd), 0);
    ASSERT_EQ(fs.write(fd, "0123456789", 10, written), 0);
    ASSERT_EQ(fs.close(fd), 0);
    ASSERT_EQ(fs.rename("new", "old"), 0);
    ASSERT_TRUE(fs.cut());
    EXPECT_EQ(fs.fsync(fd), EIO) << "nothing works after the cut";
    auto after = fs.afterCut();
    seen.insert(after.count("old") ? after["old"] : "<gone>");
  }
  EXPECT_TRUE(seen.count("kept")) << "the rename lost";
  EXPECT_TRUE(seen.count("0123456789")) << "all of it kept";
  EXPECT_GE(seen.size(), 4u) << "torn in between";
}

// A file system whose files have one name each, as some removable and network ones do: the
// backup is then a synced copy.
class NoLinksPowerCut : public PowerCutFileSystem {
 public:
  using PowerCutFileSystem::PowerCutFileSystem;
  int link(const Path&, const Path&) override { return EPERM; }
};

TEST(PowerCut, ASaveLeavesTheOldOrTheNewStateNeverDamage) {
  const StoredValues first{{"level", 5}}, current{{"level", 6}, {"tipsLeft", 2}},
      next{{"level", 7}, {"tipsLeft", 1}, {"highestLevel", 7}};
  using Backups = std::vector<StoredValues>;
  struct Case {
    std::string what;
    bool links;
    std::vector<StoredValues> saves;  // made before, the last one `current`
    bool oneFile;                     // the backup a second name of the file
    Backups backups;  // what the backup may hold after the cut; empty: `current` or missing
    int minSteps;
  };
  const Case cases[] = {
      {"a file and its backup", true, {first, current}, false, {first, current}, 8},
      {"the first file, no backup yet", true, {current}, false, {}, 7},
      // What a save that failed between its two renames leaves.
      {"the file and its backup one file", true, {first, current}, true, {current}, 6},
      {"no hard links", false, {first, current}, false, {first, current}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files initial;
    {
      MemoryFileSystem fs;
      for (const StoredValues& v : c.saves) ASSERT_TRUE(SaveFile("save", fs).save(v).ok);
      for (const auto& [name, data] : fs.files) initial[name] = *data;
    }
    if (c.oneFile) initial["save.bak"] = initial["save"];
    auto fileSystem = [&](std::optional<int> cutAfter, std::uint32_t seed) {
      std::unique_ptr<PowerCutFileSystem> fs;
      if (c.links) {
        fs = std::make_unique<PowerCutFileSystem>(initial, cutAfter, seed);
      } else {
        fs = std::make_unique<NoLinksPowerCut>(initial, cutAfter, seed);
      }
      if (c.oneFile) fs->shareDurably("save", "save.bak");
      return fs;
    };
    auto counting = fileSystem(std::nullopt, 0);
    ASSERT_TRUE(SaveFile("save", *counting).save(next).ok);
    const int steps = counting->changes();
    ASSERT_GE(steps, c.minSteps) << "a save creates, writes, syncs and renames";

    int sawOld = 0, sawNew = 0;
    for (int cutAfter = 1; cutAfter <= steps; ++cutAfter) {
      for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
        SCOPED_TRACE("power cut after change " + std::to_string(cutAfter) + ", seed " +
                     std::to_string(seed));
        auto fs = fileSystem(cutAfter, seed);
        bool returned = SaveFile("save", *fs).save(next).ok;
        ASSERT_TRUE(fs->cut());
        MemoryFileSystem after = disk(fs->afterCut());
        LoadResult loaded = SaveFile("save", after).load();
        ASSERT_EQ(loaded.kind, LoadResult::Kind::Loaded) << loaded.message;
        ASSERT_TRUE(loaded.values == current || loaded.values == next);
        if (returned) {
          ASSERT_EQ(loaded.values, next) << "a save that returned is kept";
        }
        (loaded.values == next ? sawNew : sawOld)++;
        // The backup is a whole save too: the one before, or the one before that.
        LoadResult backup = SaveFile("save.bak", after).load();
        if (c.backups.empty() && backup.kind == LoadResult::Kind::Fresh) continue;
        ASSERT_EQ(backup.kind, LoadResult::Kind::Loaded) << backup.message;
        Backups allowed = c.backups.empty() ? Backups{current} : c.backups;
        ASSERT_TRUE(std::find(allowed.begin(), allowed.end(), backup.values) != allowed.end());
      }
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
  }
}

}  // namespace
