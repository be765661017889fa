// One save of the game's stored values against an SQLite commit with synchronous=FULL of the same
// keys and values in the same folder, and the frame on which a level changes, saves included.
// The folder is QM_BENCH_DIR if set, else the temporary folder: put it on the disk that holds the
// real save (a tmpfs would sync for free). The "syncs" counter is fsync calls per save, "allocs"
// the C++ allocations a save or a frame makes on its own thread (operator new, counted).

#include <sched.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/allocation_count.h"
#include "app/headless_game.h"
#include "bench/bench_dir.h"
#include "bench/count_allocations.h"
#include "core/store_keys.h"
#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "platform/file_system.h"
#include "platform/save_file.h"

namespace {

const std::filesystem::path kAssets = QM_ASSETS;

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
  bench::BenchDir dir("save");
  CountingFileSystem counting;
  platform::SaveFile file(dir.path() / "progress.save", counting);
  platform::StoredValues values = playedValues();
  // The first save has no file to keep as the backup; the ones timed do.
  if (dir.path().empty() || !file.save(values).ok) {
    state.SkipWithError("no folder to save in");
    return;
  }
  counting.syncs = 0;
  const std::uint64_t allocated = app::allocationsOnThisThread();
  for (auto _ : state) {
    values[core::keys::kLevel]++;
    if (!file.save(values).ok) state.SkipWithError("save failed");
  }
  state.counters["syncs"] =
      benchmark::Counter(static_cast<double>(counting.syncs), benchmark::Counter::kAvgIterations);
  bench::countAllocations(state, allocated);
}
BENCHMARK(BM_SaveFileSave)->Unit(benchmark::kMillisecond)->UseRealTime();

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The same keys and values written in one transaction, as an SQLite-backed store would, with
// the journal mode given (SQLite's default DELETE, or WAL).
void sqliteCommit(benchmark::State& state, const char* journalMode) {
  bench::BenchDir dir("sqlite");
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

// A frame of fixed work of about `microseconds`, always the same instructions: how long it takes
// beyond its median is the machine's (another thread or process on the core, an interrupt),
// never the game's.
class FixedWork {
 public:
  explicit FixedWork(double microseconds) {
    // Calibrated on a thousand rounds, the median of eleven tries.
    std::vector<double> tries;
    for (int i = 0; i < 11; ++i) tries.push_back(time(1000));
    std::sort(tries.begin(), tries.end());
    rounds_ = static_cast<long>(1000 * microseconds / std::max(tries[5], 1e-3));
  }
  // Runs it; microseconds taken.
  double run() const { return time(rounds_); }

 private:
  static double time(long rounds) {
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t x = 1;
    for (long i = 0; i < rounds; ++i) {
      x = x * 6364136223846793005u + 1442695040888963407u;
      benchmark::DoNotOptimize(x);
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
  }
  long rounds_ = 1;
};

// Pins the calling thread to the first or second core it may run on, and gives the mask back
// when it ends; a thread the caller starts meanwhile keeps the core the caller had then. Does
// nothing where only one core is allowed.
class CorePin {
 public:
  CorePin() { sched_getaffinity(0, sizeof allowed_, &allowed_); }
  ~CorePin() { sched_setaffinity(0, sizeof allowed_, &allowed_); }
  CorePin(const CorePin&) = delete;
  CorePin& operator=(const CorePin&) = delete;
  bool to(int which) {
    int seen = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &allowed_) || seen++ != which) continue;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      return sched_setaffinity(0, sizeof one, &one) == 0;
    }
    return false;
  }

 private:
  cpu_set_t allowed_;
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(static_cast<double>(v.size()) * p))];
}

// The frame on which the level changes in the real game scene, as Next on the success panel
// changes it (the next level's panel shown, the stored level and the highest level written):
// with the game's own save scheduler on a real file, and, as its floor, with progress kept in
// memory only. Each iteration is timed on its own, so the worst frame can be set against the
// median: a save that blocked the frame would show as a worst frame many medians long. Run it
// pinned (taskset) with --benchmark_min_time small enough for a few thousand changes.
//
// The frame and, with saving, the save worker each run on a core of their own: the first and the
// second that taskset allows ("pinned" is 1 when there were two).
//
// Two figures in the same run say whose a worst frame is. After each change a frame of fixed
// work as long as a median change runs on the same thread: its worst over its median is what
// the machine added ("floor_worst_per_median"). And levels differ: the slowest level's own
// median over the median of all ("slowest_level_per_median") is the spread the levels
// themselves give, which a worst frame of the game's own making would exceed. "allocs" is the
// mean count of C++ allocations a change's frame makes on the frame thread.
void BM_LevelChangeFrame(benchmark::State& state) {
  const bool saving = state.range(0) != 0;
  engine::setLogLevel("warn");
  bench::BenchDir dir("frame");
  app::HeadlessGame game{kAssets};
  for (const char* k : {core::keys::kFirstTime, core::keys::kKeyGiven}) game.store.set(k, 1);
  auto open = [&]() -> std::optional<std::string> {
    game.store.set(core::keys::kLevel, 1);
    if (auto error = game.engine.loadScene("Game Scene")) return error;
    game.run(2);
    return std::nullopt;
  };
  // On a machine with cores to spare the save worker runs beside the frame, not on its core:
  // the worker is started on the second core allowed, the frame runs on the first.
  CorePin pin;
  if (saving) {
    pin.to(1);
    auto saver = std::make_unique<engine::SaveScheduler>(
        game.store, platform::SaveFile(dir.path() / "progress.save"), core::keys::progressKeys());
    saver->load();
    game.engine.setSaveScheduler(std::move(saver));
  }
  const bool pinned = pin.to(0);
  if (auto error = open()) {
    state.SkipWithError(error->c_str());
    return;
  }
  const FixedWork fixed(10);
  std::vector<double> frames, floor;
  std::vector<std::vector<double>> byLevel(121);
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    // The last level has no next one: start the run of levels again, untimed.
    if (game.store.get(core::keys::kLevel) >= 120) {
      state.PauseTiming();
      if (auto error = open()) state.SkipWithError(error->c_str());
      state.ResumeTiming();
    }
    const int level = std::clamp(game.store.get(core::keys::kLevel), 0, 120);
    const std::uint64_t allocated = app::allocationsOnThisThread();
    const auto start = std::chrono::steady_clock::now();
    game.invoke("LevelControl", "next");
    game.engine.step(1.0f / 60);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    allocs += app::allocationsOnThisThread() - allocated;
    state.SetIterationTime(took.count());
    frames.push_back(took.count() * 1e6);
    byLevel[static_cast<std::size_t>(level)].push_back(frames.back());
    state.PauseTiming();
    floor.push_back(fixed.run());
    state.ResumeTiming();
  }
  if (saving && !game.engine.saveScheduler()->flush()) state.SkipWithError("save failed");
  if (frames.empty()) return;
  const double median = percentile(frames, 0.5);
  const double worst = *std::max_element(frames.begin(), frames.end());
  state.counters["median_us"] = median;
  state.counters["p99_us"] = percentile(frames, 0.99);
  state.counters["worst_us"] = worst;
  state.counters["worst_per_median"] = median > 0 ? worst / median : 0;
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(frames.size());
  double slowest = 0;
  for (const auto& times : byLevel)
    if (!times.empty()) slowest = std::max(slowest, percentile(times, 0.5));
  state.counters["slowest_level_per_median"] = median > 0 ? slowest / median : 0;
  const double floorMedian = percentile(floor, 0.5);
  state.counters["floor_median_us"] = floorMedian;
  state.counters["floor_p99_us"] = percentile(floor, 0.99);
  state.counters["pinned"] = pinned;
  state.counters["floor_worst_per_median"] =
      floorMedian > 0 ? *std::max_element(floor.begin(), floor.end()) / floorMedian : 0;
}
BENCHMARK(BM_LevelChangeFrame)
    ->ArgName("saving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

}  // namespace
