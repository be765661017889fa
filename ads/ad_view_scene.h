#pragma once
// AdViewScene: the banner. Loads a height-50 banner for the banner placement the first time it
// is enabled and shows it once loaded; its position cycles custom -> top -> bottom -> custom and
// is applied again when the screen turns. HelperOfAd enables it when the scene starts.

#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "platform/ad_sdk.h"
#include "platform/device.h"

namespace ads {

enum class AdPosition { Custom, Top, Bottom };

class AdViewScene : public engine::Component {
 public:
  engine::TextRef statusLabel;

  void onCreate() override;
  void onEnable() override;
  void onRectSizeChanged() override;
  void onDestroy() override;

  void LoadBanner();
  void ChangePosition();
  void NextScene();

  AdPosition position() const { return currentAdViewPosition; }

  static void describe(engine::TypeBuilder<AdViewScene>& type);

 private:
  void SetAdViewPosition(AdPosition position);
  void loaded();

  platform::AdHandle adView;
  AdPosition currentAdViewPosition = AdPosition::Custom;
  std::optional<platform::Orientation> currentScreenOrientation;  // none before the first load
};

class HelperOfAd : public engine::Component {
 public:
  engine::ComponentRef<AdViewScene> adb;

  void onCreate() override;

  static void describe(engine::TypeBuilder<HelperOfAd>& type);
};

}  // namespace ads
