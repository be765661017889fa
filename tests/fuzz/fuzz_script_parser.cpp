// Any text as an input script: parsed or refused with the line named, never a crash; a script
// that parses runs on a small scene when it asks for few frames.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/headless_game.h"
#include "app/script_runner.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = engine::setLogLevel("off");
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<app::ScriptStep> steps;
  auto parsed = app::parseScriptText(text, steps);
  if (parsed.kind != app::ScriptOutcome::Kind::Passed) return 0;
  // Counts are capped but still large; only scripts of a few frames are worth running.
  long frames = 0;
  for (const auto& s : steps) {
    long n = 0;
    const auto& a = s.args;
    if (s.verb == "wait") n = std::atol(a[0].c_str());
    if (s.verb == "hold") n = std::atol(a[1].c_str());
    if (s.verb == "tap" && a.size() == 2) n = 2 * std::atol(a[1].c_str() + 1);
    frames += n + 30;  // a drag, the longest fixed step, takes 22
  }
  if (frames > 400) return 0;
  app::HeadlessGame game;
  if (game.load(std::string(QM_TEST_DATA) + "/yes_no.json")) return 0;
  game.run(1);
  engine::LogCapture log(app::logLinesChecked(steps));
  app::runScript(game, steps, log);
  return 0;
}
