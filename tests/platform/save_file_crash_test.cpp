// A process saving in a loop is killed at random moments; whatever instant it dies, the file on
// disk is one it was saving.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/save_file.h"
#include "save_file_support.h"

namespace {

using namespace savetest;
using platform::LoadResult;
using platform::SaveFile;
using platform::StoredValues;

// Writes one byte per call, so that writing the files takes most of a save and many kills land
// in the middle of it, where a save that is not atomic would leave half a file.
class TrickleFileSystem : public platform::PosixFileSystem {
 public:
  int write(int fd, const char* data, std::size_t size, std::size_t& written) override {
    return PosixFileSystem::write(fd, data, std::min<std::size_t>(size, 1), written);
  }
};

// Saves counter values from `first` on, forever, telling `out` of each save that returned.
[[noreturn]] void saveForever(const fs::path& path, std::int32_t first, int out,
                              StoredValues values) {
  TrickleFileSystem trickle;
  SaveFile file(path, trickle);
  for (std::int32_t n = first;; ++n) {
    values["counter"] = n;
    if (!file.save(values).ok) ::_exit(2);
    if (::write(out, &n, sizeof n) != sizeof n) ::_exit(3);
  }
}

TEST(SaveFileCrash, KilledAnywhereLeavesTheLastSavedOrTheOneInFlight) {
  TempDir dir;
  const auto path = dir.path() / "save.dat";
  StoredValues padding;
  for (int i = 0; i < 6; ++i) padding[std::string(250, static_cast<char>('a' + i))] = i * 1000003;
  StoredValues values = padding;
  values["counter"] = 0;
  ASSERT_TRUE(SaveFile(path).save(values).ok);

  std::mt19937 random(2024);
  std::uniform_int_distribution<int> delayMicros(0, 8000);
  std::int32_t counter = 0;
  constexpr int kRounds = 100;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      saveForever(path, counter + 1, pipeFds[1], padding);
    }
    ::close(pipeFds[1]);
    std::int32_t lastReturned = counter;
    // Every other round waits for one save to return, so that the counter surely moves on;
    // the others may kill the child before it has done anything.
    if (round % 2 == 0) {
      EXPECT_EQ(::read(pipeFds[0], &lastReturned, sizeof lastReturned), 4);
    }
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    std::int32_t n;
    while (::read(pipeFds[0], &n, sizeof n) == sizeof n) lastReturned = n;
    ::close(pipeFds[0]);

    LoadResult loaded = SaveFile(path).load();
    ASSERT_EQ(loaded.kind, LoadResult::Kind::Loaded) << loaded.message;
    std::int32_t onDisk = loaded.values["counter"];
    EXPECT_TRUE(onDisk == lastReturned || onDisk == lastReturned + 1)
        << "on disk " << onDisk << ", last returned " << lastReturned;
    loaded.values.erase("counter");
    EXPECT_EQ(loaded.values, padding);
    // The backup exists since the first save that returned, and is never half written either.
    LoadResult backup = SaveFile(withSuffix(path, ".bak")).load();
    EXPECT_EQ(backup.kind, LoadResult::Kind::Loaded) << backup.message;
    counter = onDisk;
  }
  EXPECT_GE(counter, kRounds / 2);
}

}  // namespace
