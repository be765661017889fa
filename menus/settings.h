#pragma once
// Settings: the settings panel. Its switches write "Music", "SoundEffects" and "Vibration"; its
// indicators follow those keys on every frame; Rate and FeedBack open the store page; the share
// button shares the game, through Android's share sheet where the bridge exists and through the
// clipboard on a desktop, and then waits until the game has focus again before another share
// may start.

#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace menus {

class Settings : public engine::Component {
 public:
  static constexpr float kNoticeSeconds = 2;

  engine::ObjectRef shareButton;
  engine::ObjectRef Music;
  engine::ObjectRef SoundEffOn;
  engine::ObjectRef SoundEffOff;
  // Desktop only: shown for kNoticeSeconds after a share put the text on the clipboard; its
  // text element, if any, reads kShareCopiedNotice.
  engine::ObjectRef shareNotice;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onFocus(bool focused) override { isFocus = focused; }

  void MusicButton();
  void SoundEffects();
  void Vibration();
  void Rate();
  void FeedBack();
  void Terms();
  void PrivacyPolicy();
  void ShareText();

  bool processing() const { return isProcessing; }

  static void describe(engine::TypeBuilder<Settings>& type);

 private:
  void ShareTextInAnroid();
  void shareOnThisPlatform();
  void refreshIndicators();
  void resumeShare();
  void countDownNotice();

  bool isFocus = false;
  bool isProcessing = false;
  std::string URL;
  // The share routine's pause: set while it waits for focus, with the frame it paused in, since
  // only later frames test the condition.
  bool shareWaiting_ = false;
  long sharePausedAt_ = 0;
  float noticeLeft_ = 0;
};

}  // namespace menus
