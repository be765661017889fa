#include "core/game_control.h"

#include "core/audio_manager.h"
#include "core/level_range.h"
#include "core/number_text.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace core {

engine::ComponentRef<GameControl> GameControl::instance;

// The first controller registers itself and a later one destroys its own scene object. Since the
// reference reads absent once its object is gone, the controller of a reloaded scene can register
// in turn.
void GameControl::onCreate() {
  GameControl* registered = instance.get();
  if (!registered) {
    instance = engine::refTo(*this);
  } else if (registered != this) {
    scene().destroy(object());
  }
}

void GameControl::onStart() {
  clearVerdict();
  Music.setShown(engine().store().get(keys::kMusic) != 1);
}

void GameControl::onUpdate() {
  level = levelInRange(engine().store().get(keys::kLevel), 0);
  engine::log().trace("Press Time ={}", PressTime);
  runHoldTimer();
  showCount();
  if (Collision) {
    awakenOwl.setShown(true);
    Light.setShown(true);
    setVerdict(true);
  }
  if (answer.has_value()) {
    feedback(*answer);
  } else {
    start = 1;
    cross.setShown(false);
    mark.setShown(false);
    Light.setShown(false);
    feedbackGiven_.reset();
    endLogged_.reset();
    engine::log().trace("Bool is null");
  }
}

void GameControl::runHoldTimer() {
  if (!CountStart) return;
  // Counts frames, not seconds: 100 held frames bring it from 0 to 100, and the next held frame
  // reaches the switch. Letting go pauses the count here without resetting it.
  if (PressTime < 100) {
    ++PressTime;
    if (level == 49) AfterPressLv49.setShown(false);
    return;
  }
  switch (level) {
    case 41:
      setVerdict(true);
      // Starting again from 0 means a continued hold gives the verdict once per 101 frames; the
      // cases that stay at 100 repeat on every held frame.
      PressTime = 0;
      break;
    case 49:
      AfterPressLv49.setShown(true);
      PressTime = 100;
      break;
    case 76:
      SleepingSheep.setShown(false);
      Sheep.setShown(true);
      PressTime = 100;
      setVerdict(true);
      break;
    case 114:
      Copied6.setShown(true);
      PressTime = 100;
      break;
    default:
      break;
  }
}

// The verdict, its countdown and the contact flag are left as they are.
void GameControl::clearLevelState() {
  count = 0;
  Redcount = 0;
  bluecount = 0;
  button1 = false;
  button2 = false;
  CountStart = false;
  PressTime = 0;
}

void GameControl::showCount() {
  const std::string text = integerText(count);
  for (auto* t : {&Lv6AnswerText, &Lv7AnswerText, &Lv11AnswerText, &Lv13AnswerText, &Lv14AnswerText,
                  &Lv23AnswerText, &Lv29AnswerText, &Lv30AnswerText, &Lv50AnswerText,
                  &Lv72AnswerText, &Lv98AnswerText, &Lv99AnswerText})
    t->set(text);
}

void GameControl::feedback(bool verdict) {
  if (verdict) {
    mark.setShown(true);
    engine::log().trace("mark is active");
  } else {
    cross.setShown(true);
  }
  start -= engine().deltaTime();
  if (start <= 0) {
    if (verdict) {
      TruePanel.setShown(true);
      clearVerdict();
      logCountdownEnd(true);
    } else {
      logCountdownEnd(false);
      clearVerdict();
    }
  }
  // The verdict was passed by value, so this still works after clearVerdict. The call comes every
  // frame and drops repeats itself.
  requestSoundAndVibration(verdict);
}

void GameControl::logCountdownEnd(bool verdict) {
  const char* line = verdict ? "Passed" : "Should be ghayeb";
  if (endLogged_ == verdict) {
    engine::log().trace("{}", line);
    return;
  }
  endLogged_ = verdict;
  engine::log().info("{}", line);
}

void GameControl::requestSoundAndVibration(bool verdict) {
  if (feedbackGiven_ == verdict) return;
  feedbackGiven_ = verdict;
  auto& store = engine().store();
  if (store.get(keys::kSoundEffects) == 1) {
    if (auto* bank = scene().findComponent<AudioManager>())
      bank->Play(verdict ? "TrueSound" : "FalseSound");
  }
  if (store.get(keys::kVibration) == 1) engine().device().vibrate();
}

void GameControl::moveToPointer(const engine::ObjectRef& target) {
  auto* o = target.get();
  if (!o) return;
  engine::Vec2 p = engine().input().pointerPosition();
  o->setWorldPosition(engine().camera().screenToWorld({p.x, p.y, 100}));
}

// Moves the sign while it may still be hidden; the next update shows it there. Verdicts from the
// timer or the contact flag leave the sign where it last stood.
void GameControl::AnsTrue() {
  setVerdict(true);
  moveToPointer(mark);
}

void GameControl::AnsFalse() {
  setVerdict(false);
  moveToPointer(cross);
  engine::log().info("Answer false");
}

void GameControl::describe(engine::TypeBuilder<GameControl>& t) {
  t.field("level", &GameControl::level)
      .field("mark", &GameControl::mark)
      .field("cross", &GameControl::cross)
      .field("TruePanel", &GameControl::TruePanel)
      .field("count", &GameControl::count)
      .field("Redcount", &GameControl::Redcount)
      .field("RedcountTxt", &GameControl::RedcountTxt)
      .field("BluecountTxt", &GameControl::BluecountTxt)
      .field("bluecount", &GameControl::bluecount)
      .field("Lv6AnswerText", &GameControl::Lv6AnswerText)
      .field("Lv7AnswerText", &GameControl::Lv7AnswerText)
      .field("Lv11AnswerText", &GameControl::Lv11AnswerText)
      .field("Lv13AnswerText", &GameControl::Lv13AnswerText)
      .field("Lv14AnswerText", &GameControl::Lv14AnswerText)
      .field("Lv23AnswerText", &GameControl::Lv23AnswerText)
      .field("Lv29AnswerText", &GameControl::Lv29AnswerText)
      .field("Lv30AnswerText", &GameControl::Lv30AnswerText)
      .field("Lv50AnswerText", &GameControl::Lv50AnswerText)
      .field("Lv72AnswerText", &GameControl::Lv72AnswerText)
      .field("Lv98AnswerText", &GameControl::Lv98AnswerText)
      .field("Lv99AnswerText", &GameControl::Lv99AnswerText)
      .field("start", &GameControl::start)
      .field("Collision", &GameControl::Collision)
      .field("awakenOwl", &GameControl::awakenOwl)
      .field("Light", &GameControl::Light)
      .field("Word", &GameControl::Word)
      .field("Copied6", &GameControl::Copied6)
      .field("button1", &GameControl::button1)
      .field("button2", &GameControl::button2)
      .field("AfterPressLv49", &GameControl::AfterPressLv49)
      .field("RedTrapezoid", &GameControl::RedTrapezoid)
      .field("BlueTrapezoid", &GameControl::BlueTrapezoid)
      .field("RedcountTxtLv61", &GameControl::RedcountTxtLv61)
      .field("BluecountTxtLv61", &GameControl::BluecountTxtLv61)
      .field("CountStart", &GameControl::CountStart)
      .field("PressTime", &GameControl::PressTime)
      .field("GreenBox", &GameControl::GreenBox)
      .field("SleepingSheep", &GameControl::SleepingSheep)
      .field("Sheep", &GameControl::Sheep)
      .field("WolfSheep", &GameControl::WolfSheep)
      .field("Wolf", &GameControl::Wolf)
      .field("Mouse", &GameControl::Mouse)
      .field("Shit", &GameControl::Shit)
      .field("OrangeDrink", &GameControl::OrangeDrink)
      .field("MinuteMaid", &GameControl::MinuteMaid)
      .field("Music", &GameControl::Music)
      .op("AnsTrue", &GameControl::AnsTrue)
      .op("AnsFalse", &GameControl::AnsFalse);
}

}  // namespace core
