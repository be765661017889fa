#include "menus/share.h"

#include "platform/share_bridge.h"

namespace menus {

std::string shareText(const std::string& storeUrl) {
  return kShareTextLead + storeUrl;
}

bool startAndroidShare(platform::ShareBridge& bridge, const std::string& storeUrl) {
  // Each step checks the bridge: a Java exception or a missing class ends the routine there.
  auto ok = [&bridge] { return bridge.lastFailure().empty(); };
  const std::string intentName = "android.content.Intent";
  auto intentClass = bridge.findClass(intentName);
  if (!intentClass) return false;
  auto intent = bridge.newObject(intentName);
  if (!intent) return false;
  // The results of setAction, setType and putExtra are the intent itself; nothing needs them.
  auto action = bridge.staticStringField(intentClass, "ACTION_SEND");
  if (!ok()) return false;
  bridge.callMethod(intent, "setAction", {action});
  if (!ok()) return false;
  bridge.callMethod(intent, "setType", {std::string(kShareMimeType)});
  if (!ok()) return false;
  auto subject = bridge.staticStringField(intentClass, "EXTRA_SUBJECT");
  if (!ok()) return false;
  bridge.callMethod(intent, "putExtra", {subject, std::string(kShareSubject)});
  if (!ok()) return false;
  auto text = bridge.staticStringField(intentClass, "EXTRA_TEXT");
  if (!ok()) return false;
  bridge.callMethod(intent, "putExtra", {text, shareText(storeUrl)});
  if (!ok()) return false;
  auto activity = bridge.currentActivity();
  if (!activity) return false;
  auto chooser = bridge.callStaticMethod(intentClass, "createChooser",
                                         {intent, std::string(kShareChooserTitle)});
  if (!chooser) return false;
  bridge.callMethod(activity, "startActivity", {chooser});
  return ok();
}

}  // namespace menus
