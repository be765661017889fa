#pragma once
// GameControl: the controller of the game scene. It holds the verdict and turns it into the
// feedback the player sees, hears and feels; runs the press-and-hold timer; shows the tap
// counter; turns the contact flag into a true verdict. It also carries the state of many single
// levels, which the puzzle rules (puzzles/, physical/) read and write.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/verdict.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace core {

class GameControl : public engine::Component {
 public:
  // Fields in the order of the game's data model; all are filled from the scene.
  std::int32_t level = 0;
  engine::ObjectRef mark;
  engine::ObjectRef cross;
  engine::ObjectRef TruePanel;
  std::int32_t count = 0;
  std::int32_t Redcount = 0;
  engine::TextRef RedcountTxt;
  engine::TextRef BluecountTxt;
  float bluecount = 0;
  engine::TextRef Lv6AnswerText, Lv7AnswerText, Lv11AnswerText, Lv13AnswerText, Lv14AnswerText,
      Lv23AnswerText, Lv29AnswerText, Lv30AnswerText, Lv50AnswerText, Lv72AnswerText,
      // Levels 98 and 99 count on the same counter and show it too, as every counting level does.
      Lv98AnswerText, Lv99AnswerText;
  Verdict answer;
  float start = 0;
  bool Collision = false;
  engine::ObjectRef awakenOwl;
  engine::ObjectRef Light;
  std::string Word;
  engine::ObjectRef Copied6;
  bool button1 = false;
  bool button2 = false;
  engine::ObjectRef AfterPressLv49;
  engine::ObjectRef RedTrapezoid;
  engine::ObjectRef BlueTrapezoid;
  engine::TextRef RedcountTxtLv61;
  engine::TextRef BluecountTxtLv61;
  bool CountStart = false;
  std::int32_t PressTime = 0;
  engine::ObjectRef GreenBox;
  engine::ObjectRef SleepingSheep;
  engine::ObjectRef Sheep;
  engine::ObjectRef WolfSheep;
  engine::ObjectRef Wolf;
  engine::ObjectRef Mouse;
  engine::ObjectRef Shit;
  engine::ObjectRef OrangeDrink;
  engine::ObjectRef MinuteMaid;
  engine::ObjectRef Music;

  // The registered controller; reads absent once its scene object is gone.
  static engine::ComponentRef<GameControl> instance;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

  void AnsTrue();
  void AnsFalse();

  // Set and clear the verdict: plain assignments, no feedback until the next frame step.
  void setVerdict(bool v) { answer = v; }
  void clearVerdict() { answer.reset(); }
  // Forgets what the level being left has counted, held or timed: the tap count, the two colour
  // counts, the two held-button flags and the hold timer. Every move to another level or back
  // to the start of this one calls it, so taps left on one level never count on the next and a
  // hold finished on one level never finishes the next level's hold on a bare tap.
  void clearLevelState();

  static void describe(engine::TypeBuilder<GameControl>& type);

 private:
  void runHoldTimer();
  void showCount();
  void feedback(bool verdict);
  void requestSoundAndVibration(bool verdict);
  void moveToPointer(const engine::ObjectRef& target);
  void logCountdownEnd(bool verdict);

  // The verdict that feedback was last requested for since the last unset frame: the sound
  // and vibration are requested once per verdict, not on every frame it stands.
  Verdict feedbackGiven_;
  // The verdict whose countdown end went to the log at info level since the last unset frame.
  // A raised contact flag or a held shake sets the verdict again on every frame, so its end
  // repeats on every frame of that episode; the repeats go at trace, to keep the log readable.
  Verdict endLogged_;
};

}  // namespace core
