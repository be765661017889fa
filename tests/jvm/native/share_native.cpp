// The native half of the JVM share test: the game's own Settings component, on a small settings
// panel, shares through the JNI bridge from inside a real Java virtual machine, whose stand-in
// Android classes record what they receive.

#include <jni.h>

#include <string>

#include "app/headless_game.h"
#include "backends/android/jni_share_bridge.h"
#include "engine/log.h"
#include "menus/settings.h"

namespace {

const char* kPanel = R"({"objects": [
  {"name": "Panel", "components": [{"type": "Settings", "fields":
      {"shareButton": "Share", "Music": "MusicOn", "SoundEffOn": "FxOn", "SoundEffOff": "FxOff"}}],
   "children": [{"name": "Share", "size": [300, 80], "button": {}}]},
  {"name": "MusicOn"}, {"name": "FxOn"}, {"name": "FxOff"}]})";

std::string utf8(JNIEnv* env, jstring s) {
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string out = chars ? chars : "";
  if (chars) env->ReleaseStringUTFChars(s, chars);
  return out;
}

}  // namespace

// Shares once with each activity of `activities`, in order, as a player would: a tap on the share
// button, the share sheet taking the focus for a few frames, the focus coming back. Returns a
// report of one line a share: whether the guard was set during the share and released after it,
// and the warnings logged.
extern "C" JNIEXPORT jstring JNICALL Java_test_NativeShare_share(JNIEnv* env, jclass,
                                                                 jobjectArray activities,
                                                                 jstring storeUrl) {
  engine::LogCapture log;
  app::HeadlessGame game;
  game.settings.storePage.url = utf8(env, storeUrl);
  jsize current = 0;
  platform::JniShareBridge bridge(
      [env] { return env; },
      [&current, activities](JNIEnv* e) { return e->GetObjectArrayElement(activities, current); });
  game.engine.services().provide<platform::ShareBridge>(bridge);

  std::string report;
  if (auto error = game.loadText(kPanel, "Home")) {
    report = "scene: " + *error;
  } else {
    game.run(1);
    auto& settings = *game.engine.scene()->findComponent<menus::Settings>();
    for (current = 0; current < env->GetArrayLength(activities); ++current) {
      log.clear();
      game.tap("Share");
      const bool guarded = settings.processing();
      game.engine.setFocus(false);
      game.run(3);
      game.engine.setFocus(true);
      game.run(1);
      report += "share " + std::to_string(current + 1) + ": guarded=" + (guarded ? "1" : "0") +
                " released=" + (settings.processing() ? "0" : "1");
      for (const auto& line : log.lines())
        if (line.find("share") != std::string::npos) report += " | " + line;
      report += "\n";
    }
  }
  game.engine.services().withdraw<platform::ShareBridge>();
  return env->NewStringUTF(report.c_str());
}
