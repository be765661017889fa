#include "menus/share.h"

#include "platform/share_bridge.h"

namespace menus {

std::string shareText(const std::string& storeUrl) {
  return kShareTextLead + storeUrl;
}

bool startAndroidShare(platform::ShareBridge& bridge, const std::string& storeUrl) {
  const std::string intentName = "android.content.Intent";
  auto intentClass = bridge.findClass(intentName);
  if (!intentClass) return false;
  auto intent = bridge.newObject(intentName);
  if (!intent) return false;
  // The results of setAction, setType and putExtra are the intent itself; nothing needs them.
  bridge.callMethod(intent, "setAction", {bridge.staticStringField(intentClass, "ACTION_SEND")});
  bridge.callMethod(intent, "setType", {std::string(kShareMimeType)});
  bridge.callMethod(
      intent, "putExtra",
      {bridge.staticStringField(intentClass, "EXTRA_SUBJECT"), std::string(kShareSubject)});
  bridge.callMethod(intent, "putExtra",
                    {bridge.staticStringField(intentClass, "EXTRA_TEXT"), shareText(storeUrl)});
  auto activity = bridge.currentActivity();
  if (!activity) return false;
  auto chooser = bridge.callStaticMethod(intentClass, "createChooser",
                                         {intent, std::string(kShareChooserTitle)});
  if (!chooser) return false;
  bridge.callMethod(activity, "startActivity", {chooser});
  return true;
}

}  // namespace menus
