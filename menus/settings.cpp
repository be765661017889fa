#include "menus/settings.h"

#include <exception>

#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "menus/share.h"
#include "menus/store_page.h"
#include "platform/share_bridge.h"

namespace menus {

void Settings::onCreate() {
  URL = storePage(engine()).url;
  if (auto* o = shareButton.get(); o && o->button) {
    engine::Binding share{"Settings.ShareText",
                          engine::ComponentRef<engine::Component>(this, object().liveness()),
                          [](engine::Component& c) { static_cast<Settings&>(c).ShareText(); }};
    o->button->click.push_back(std::move(share));
  }
}

// A panel opened after the start, or a home scene loaded later, missed the focus event that
// went out at the start; without the current state the share's wait would never end.
void Settings::onStart() {
  isFocus = engine().hasFocus();
}

void Settings::onUpdate() {
  refreshIndicators();
  countDownNotice();
  resumeShare();
}

void Settings::refreshIndicators() {
  auto& store = engine().store();
  Music.setShown(store.get(core::keys::kMusic) != 1);
  bool effectsOn = store.get(core::keys::kSoundEffects) == 1;
  SoundEffOff.setShown(!effectsOn);
  SoundEffOn.setShown(effectsOn);
}

void Settings::MusicButton() {
  auto& store = engine().store();
  std::int32_t v = store.get(core::keys::kMusic);
  if (v == 1)
    store.set(core::keys::kMusic, 0);
  else if (v == 0)
    store.set(core::keys::kMusic, 1);
}

void Settings::SoundEffects() {
  auto& store = engine().store();
  bool wasOn = store.get(core::keys::kSoundEffects) == 1;
  store.set(core::keys::kSoundEffects, wasOn ? 0 : 1);
  SoundEffOff.setShown(wasOn);
  SoundEffOn.setShown(!wasOn);
}

void Settings::Vibration() {
  auto& store = engine().store();
  std::int32_t v = store.get(core::keys::kVibration);
  if (v == 0) {
    store.set(core::keys::kVibration, 1);
    engine().device().vibrate();
  } else if (v == 1) {
    store.set(core::keys::kVibration, 0);
  }
}

void Settings::Rate() {
  engine().device().openUrl(URL);
}
void Settings::FeedBack() {
  engine().device().openUrl(URL);
}
void Settings::Terms() {
  engine::log().info("Terms of services");
}
void Settings::PrivacyPolicy() {
  engine::log().info("Privacy Policy");
}

void Settings::ShareText() {
  if (isProcessing) return;
  ShareTextInAnroid();
}

// The routine's first part runs at once; it then pauses until a later frame finds the focus
// back (resumeShare).
void Settings::ShareTextInAnroid() {
  isProcessing = true;
  if (!engine().device().inEditor()) shareOnThisPlatform();
  shareWaiting_ = true;
  sharePausedAt_ = engine().frame();
}

void Settings::shareOnThisPlatform() {
  if (auto* bridge = engine().services().find<platform::ShareBridge>()) {
    // A failed call ends the Android part; the wait still runs, so the guard comes off again.
    bool started = false;
    try {
      started = startAndroidShare(*bridge, URL);
    } catch (const std::exception& e) {
      engine::log().warn("Sharing failed: {}", e.what());
    }
    if (!started) {
      const std::string why = bridge->lastFailure();
      engine::log().warn("The share sheet could not be started{}{}", why.empty() ? "" : ": ", why);
    }
    return;
  }
  // A desktop has no share sheet: the text goes to the clipboard, as data, and a notice says so.
  engine().device().setClipboard(shareText(URL));
  if (auto* notice = shareNotice.get()) {
    if (notice->text) notice->text->text = kShareCopiedNotice;
    notice->setShown(true);
    noticeLeft_ = kNoticeSeconds;
  }
}

void Settings::resumeShare() {
  if (!shareWaiting_ || engine().frame() <= sharePausedAt_ || !isFocus) return;
  shareWaiting_ = false;
  isProcessing = false;
}

void Settings::countDownNotice() {
  if (noticeLeft_ <= 0) return;
  noticeLeft_ -= engine().deltaTime();
  if (noticeLeft_ <= 0) shareNotice.setShown(false);
}

void Settings::describe(engine::TypeBuilder<Settings>& t) {
  t.field("shareButton", &Settings::shareButton)
      .field("Music", &Settings::Music)
      .field("SoundEffOn", &Settings::SoundEffOn)
      .field("SoundEffOff", &Settings::SoundEffOff)
      .field("shareNotice", &Settings::shareNotice)
      .op("MusicButton", &Settings::MusicButton)
      .op("SoundEffects", &Settings::SoundEffects)
      .op("Vibration", &Settings::Vibration)
      .op("Rate", &Settings::Rate)
      .op("FeedBack", &Settings::FeedBack)
      .op("Terms", &Settings::Terms)
      .op("PrivacyPolicy", &Settings::PrivacyPolicy)
      .op("ShareText", &Settings::ShareText);
}

}  // namespace menus
