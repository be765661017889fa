// The logic step of the real game scene against a one-object scene, the game scene's load
// against the JSON parse of the same files, the home screen's load against the parse of its
// expanded scene, store reads and writes, and one save. "allocs" counts the C++ allocations an
// iteration makes.
// bench/pairs.sh prints the ratios.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/desktop/allocation_count.h"
#include "app/headless_game.h"
#include "bench/bench_dir.h"
#include "bench/count_allocations.h"
#include "core/store_keys.h"
#include "engine/save_scheduler.h"
#include "engine/scene_loader.h"
#include "engine/template_expander.h"
#include "platform/read_file.h"
#include "platform/save_file.h"

namespace {

const std::filesystem::path kAssets = QM_ASSETS;

// The real game scene on level 1, as a player starts it: the logic step players run.
void BM_GameSceneFrame(benchmark::State& state) {
  app::HeadlessGame game{kAssets};
  for (const char* k : {core::keys::kFirstTime, core::keys::kKeyGiven}) game.store.set(k, 1);
  game.store.set(core::keys::kLevel, 1);
  if (auto error = game.engine.loadScene("Game Scene")) {
    state.SkipWithError(error->c_str());
    return;
  }
  game.run(2);
  for (auto _ : state) game.engine.step(1.0f / 60);
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

// The floor of the logic step: a scene of one object.
void BM_OneObjectFrame(benchmark::State& state) {
  app::HeadlessGame game{kAssets};
  if (auto error = game.loadText(R"({"objects": [{"name": "Only", "text": "hi"}]})")) {
    state.SkipWithError(error->c_str());
    return;
  }
  game.run(2);
  for (auto _ : state) game.engine.step(1.0f / 60);
}
BENCHMARK(BM_OneObjectFrame)->Unit(benchmark::kMicrosecond);

// Loading the game scene (its levels and the templates file they import included) against
// parsing the same files as JSON, read the way the loader reads them and parsed with comments
// allowed as it parses them.
void BM_GameSceneLoad(benchmark::State& state) {
  app::HeadlessGame game{kAssets};
  const std::uint64_t allocated = app::allocationsOnThisThread();
  for (auto _ : state) {
    auto loaded = engine::loadSceneFromFile(game.engine, kAssets / "scenes" / "game_scene.json",
                                            "Game Scene");
    if (!loaded.scene) state.SkipWithError(loaded.error.c_str());
    benchmark::DoNotOptimize(loaded.scene);
  }
  bench::countAllocations(state, allocated);
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond);

void BM_GameSceneParseOnly(benchmark::State& state) {
  std::vector<std::filesystem::path> files{kAssets / "scenes" / "game_scene.json",
                                           kAssets / "scenes" / "templates.json"};
  for (const auto& e : std::filesystem::directory_iterator(kAssets / "scenes" / "levels"))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::string bytes;
  const std::uint64_t allocated = app::allocationsOnThisThread();
  for (auto _ : state)
    for (const auto& f : files) {
      if (platform::readRegularFile(f, engine::kMaxSceneFileBytes, bytes).status !=
          platform::FileRead::Status::Ok)
        state.SkipWithError(("cannot read " + f.string()).c_str());
      auto j = nlohmann::json::parse(bytes, nullptr, true, /*ignore_comments=*/true);
      benchmark::DoNotOptimize(j);
    }
  bench::countAllocations(state, allocated);
}
BENCHMARK(BM_GameSceneParseOnly)->Unit(benchmark::kMillisecond);

// The home screen's load (its level select is 120 buttons made from templates) against the
// JSON parse of the scene its templates expand to: what the loader adds to reading the scene.
void BM_HomeSceneLoad(benchmark::State& state) {
  app::HeadlessGame game{kAssets};
  const std::uint64_t allocated = app::allocationsOnThisThread();
  for (auto _ : state) {
    auto loaded = engine::loadSceneFromFile(game.engine, kAssets / "scenes" / "home.json", "Home");
    if (!loaded.scene) state.SkipWithError(loaded.error.c_str());
    benchmark::DoNotOptimize(loaded.scene);
  }
  bench::countAllocations(state, allocated);
}
BENCHMARK(BM_HomeSceneLoad)->Unit(benchmark::kMillisecond);

void BM_HomeSceneParseExpanded(benchmark::State& state) {
  const auto home = kAssets / "scenes" / "home.json";
  std::string bytes;
  if (platform::readRegularFile(home, engine::kMaxSceneFileBytes, bytes).status !=
      platform::FileRead::Status::Ok) {
    state.SkipWithError("cannot read home.json");
    return;
  }
  engine::ArenaTree tree;
  std::uint32_t written = 0;
  if (auto error = tree.parse(bytes, engine::kMaxJsonDepth, "home.json", {}, written)) {
    state.SkipWithError(error->c_str());
    return;
  }
  auto expanded = engine::expandTemplates(tree.root(), tree, "home.json", home.parent_path());
  if (!expanded.error.empty()) {
    state.SkipWithError(expanded.error.c_str());
    return;
  }
  const std::string text = expanded.tree.toJson().dump();
  for (auto _ : state) {
    auto j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
}
BENCHMARK(BM_HomeSceneParseExpanded)->Unit(benchmark::kMillisecond);

void BM_StoreReadWrite(benchmark::State& state) {
  engine::Store store;
  for (const char* k : {core::keys::kLevel, core::keys::kHighestLevel, core::keys::kTipsLeft,
                        core::keys::kMusic, core::keys::kSoundEffects})
    store.set(k, 1);
  std::int32_t v = 0;
  for (auto _ : state) {
    v += store.get(core::keys::kTipsLeft);
    store.set(core::keys::kHighestLevel, v & 127);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_StoreReadWrite);

void BM_OneSave(benchmark::State& state) {
  // A folder of its own, so two runs at once never share the file.
  bench::BenchDir dir("one-save");
  if (dir.path().empty()) {
    state.SkipWithError("no folder for the save");
    return;
  }
  platform::SaveFile file(dir.path() / "progress.save");
  platform::StoredValues values;
  for (const char* k : core::keys::kAll) values[k] = 7;
  for (auto _ : state) {
    values[core::keys::kLevel]++;
    if (!file.save(values).ok) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_OneSave)->Unit(benchmark::kMicrosecond);

}  // namespace
