// A frame step of a game-scene-shaped fixture, store reads and writes, and one save.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/headless_game.h"
#include "engine/save_scheduler.h"
#include "platform/save_file.h"

namespace {

// The controller, level sequencing and 121 panels of a few widgets each.
std::string gameShapedScene() {
  std::string levels, panels;
  for (int i = 0; i <= 120; ++i) {
    auto n = std::to_string(i);
    levels += (i ? ", " : "") + std::string("\"P") + n + "\"";
    panels += R"(, {"name": "P)" + n + R"(", "shown": )" + (i == 1 ? "true" : "false") +
              R"(, "children": [
        {"name": "Question", "size": [600, 120], "text": "How many?"},
        {"name": "Duck", "size": [120, 120], "image": {"emoji": "🦆"}},
        {"name": "OK", "size": [200, 100], "image": {"shape": "rect"},
         "button": {"click": "GameControl.AnsTrue"}}]})";
  }
  return R"({"objects": [
    {"name": "Controller", "components": [{"type": "GameControl", "fields": {
        "mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel", "Lv6AnswerText": "Label"}}]},
    {"name": "Sequencer", "components": [{"type": "LevelControl", "fields": {
        "Levels": [)" +
         levels + R"(], "levelText": "Label"}}]},
    {"name": "Label", "text": ""}, {"name": "Tick", "shown": false},
    {"name": "Cross", "shown": false}, {"name": "TruePanel", "shown": false})" +
         panels + "]}";
}

void BM_GameSceneFrame(benchmark::State& state) {
  app::HeadlessGame game;
  if (auto error = game.loadText(gameShapedScene(), "Game Scene")) {
    state.SkipWithError(error->c_str());
    return;
  }
  game.run(2);
  for (auto _ : state) game.engine.step(1.0f / 60);
}
BENCHMARK(BM_GameSceneFrame);

void BM_StoreReadWrite(benchmark::State& state) {
  engine::Store store;
  for (const char* k : {"level", "highestLevel", "tipsLeft", "Music", "SoundEffects"})
    store.set(k, 1);
  std::int32_t v = 0;
  for (auto _ : state) {
    v += store.get("tipsLeft");
    store.set("highestLevel", v & 127);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_StoreReadWrite);

void BM_OneSave(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "qm_bench_save";
  std::filesystem::create_directories(dir);
  platform::SaveFile file(dir / "progress.save");
  platform::StoredValues values;
  for (const char* k : {"level", "highestLevel", "tipsLeft", "firstTime", "keygiven", "PreviousDay",
                        "back", "Music", "SoundEffects", "Vibration", "tipsleft"})
    values[k] = 7;
  for (auto _ : state) {
    values["level"]++;
    if (!file.save(values).ok) state.SkipWithError("save failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OneSave)->Unit(benchmark::kMicrosecond);

}  // namespace
