// One save of the game's stored values against an SQLite commit with synchronous=FULL of the same
// keys and values in the same folder, and the frame on which a level changes, saves included.
// The folder is QM_BENCH_DIR if set, else the temporary folder: put it on the disk that holds the
// real save (a tmpfs would sync for free). The "syncs" counter is fsync calls per save.

#include <sqlite3.h>
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "core/store_keys.h"
#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "platform/file_system.h"
#include "platform/save_file.h"

namespace {

const std::filesystem::path kAssets = QM_ASSETS;

// A folder of its own for one benchmark, removed when it ends.
class BenchDir {
 public:
  explicit BenchDir(const std::string& name) {
    const char* base = std::getenv("QM_BENCH_DIR");
    std::string pattern =
        ((base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
         ("qm-bench-" + name + "-XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The real file system, counting the syncs a save asks for; the worker thread calls it while a
// benchmark reads the count.
class CountingFileSystem : public platform::PosixFileSystem {
 public:
  int fsync(int fd) override {
    ++syncs;
    return PosixFileSystem::fsync(fd);
  }
  int fsyncDirectory(const std::filesystem::path& dir) override {
    ++syncs;
    return PosixFileSystem::fsyncDirectory(dir);
  }
  std::atomic<long> syncs = 0;
};

// What the game stores after a while of play.
platform::StoredValues playedValues() {
  platform::StoredValues values;
  for (const char* k : core::keys::kAll) values[k] = 7;
  return values;
}

void BM_SaveFileSave(benchmark::State& state) {
  BenchDir dir("save");
  CountingFileSystem counting;
  platform::SaveFile file(dir.path() / "progress.save", counting);
  platform::StoredValues values = playedValues();
  // The first save has no file to keep as the backup; the ones timed do.
  if (dir.path().empty() || !file.save(values).ok) {
    state.SkipWithError("no folder to save in");
    return;
  }
  counting.syncs = 0;
  for (auto _ : state) {
    values[core::keys::kLevel]++;
    if (!file.save(values).ok) state.SkipWithError("save failed");
  }
  state.counters["syncs"] =
      benchmark::Counter(static_cast<double>(counting.syncs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveFileSave)->Unit(benchmark::kMillisecond)->UseRealTime();

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The same keys and values written in one transaction, as an SQLite-backed store would, with
// the journal mode given (SQLite's default DELETE, or WAL).
void sqliteCommit(benchmark::State& state, const char* journalMode) {
  BenchDir dir("sqlite");
  sqlite3* raw = nullptr;
  int opened = sqlite3_open((dir.path() / "progress.db").c_str(), &raw);
  Database db(raw, &sqlite3_close);
  const std::string mode = std::string("PRAGMA journal_mode=") + journalMode;
  if (dir.path().empty() || opened != SQLITE_OK || !exec(db.get(), mode.c_str()) ||
      !exec(db.get(), "PRAGMA synchronous=FULL") ||
      !exec(db.get(), "CREATE TABLE stored (key TEXT PRIMARY KEY, value INTEGER NOT NULL)")) {
    state.SkipWithError("cannot open the database");
    return;
  }
  sqlite3_stmt* raw_stmt = nullptr;
  sqlite3_prepare_v2(db.get(), "INSERT OR REPLACE INTO stored VALUES (?, ?)", -1, &raw_stmt,
                     nullptr);
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> insert(raw_stmt, &sqlite3_finalize);
  platform::StoredValues values = playedValues();
  auto commit = [&] {
    if (!exec(db.get(), "BEGIN")) return false;
    for (const auto& [key, value] : values) {
      sqlite3_bind_text(insert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(insert.get(), 2, value);
      if (sqlite3_step(insert.get()) != SQLITE_DONE) return false;
      sqlite3_reset(insert.get());
    }
    return exec(db.get(), "COMMIT");
  };
  if (!insert || !commit()) {
    state.SkipWithError("cannot write the database");
    return;
  }
  for (auto _ : state) {
    values[core::keys::kLevel]++;
    if (!commit()) state.SkipWithError("commit failed");
  }
}

void BM_SqliteCommitFull(benchmark::State& state) {
  sqliteCommit(state, "DELETE");
}
BENCHMARK(BM_SqliteCommitFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqliteCommitFullWal(benchmark::State& state) {
  sqliteCommit(state, "WAL");
}
BENCHMARK(BM_SqliteCommitFullWal)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame on which the level changes in the real game scene, as Next on the success panel
// changes it (the next level's panel shown, the stored level and the highest level written):
// with the game's own save scheduler on a real file, and, as its floor, with progress kept in
// memory only. Each iteration is timed on its own, so the worst frame can be set against the
// median: a save that blocked the frame would show as a worst frame many medians long. Run it
// with --benchmark_min_time small enough for a few thousand changes.
void BM_LevelChangeFrame(benchmark::State& state) {
  const bool saving = state.range(0) != 0;
  engine::setLogLevel("warn");
  BenchDir dir("frame");
  app::HeadlessGame game{kAssets};
  for (const char* k : {core::keys::kFirstTime, core::keys::kKeyGiven}) game.store.set(k, 1);
  auto open = [&]() -> std::optional<std::string> {
    game.store.set(core::keys::kLevel, 1);
    if (auto error = game.engine.loadScene("Game Scene")) return error;
    game.run(2);
    return std::nullopt;
  };
  if (saving) {
    auto saver = std::make_unique<engine::SaveScheduler>(
        game.store, platform::SaveFile(dir.path() / "progress.save"), core::keys::progressKeys());
    saver->load();
    game.engine.setSaveScheduler(std::move(saver));
  }
  if (auto error = open()) {
    state.SkipWithError(error->c_str());
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) {
    // The last level has no next one: start the run of levels again, untimed.
    if (game.store.get(core::keys::kLevel) >= 120) {
      state.PauseTiming();
      if (auto error = open()) state.SkipWithError(error->c_str());
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    game.invoke("LevelControl", "next");
    game.engine.step(1.0f / 60);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    frames.push_back(took.count() * 1e6);
  }
  if (saving && !game.engine.saveScheduler()->flush()) state.SkipWithError("save failed");
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  const double median = frames[frames.size() / 2];
  state.counters["median_us"] = median;
  // The worst of thousands of frames on a shared machine is mostly the scheduler; the 99th
  // percentile shows a save that held frames up, and the floor's worst shows the machine's.
  state.counters["p99_us"] = frames[frames.size() * 99 / 100];
  state.counters["worst_us"] = frames.back();
  state.counters["worst_per_median"] = median > 0 ? frames.back() / median : 0;
}
BENCHMARK(BM_LevelChangeFrame)
    ->ArgName("saving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

}  // namespace
