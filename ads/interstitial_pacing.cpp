#include "ads/interstitial_pacing.h"

#include "ads/inter.h"
#include "core/game_control.h"

namespace ads {

void LevelChecker::onCreate() {
  CallCall = true;
  is2Level = false;
  // Without a controller the level reads 0, as the controller's own field does before its
  // first frame.
  std::int32_t level = GC ? GC->level : 0;
  LevelNum = level;
  previousValueOfLevel = level - 1;
}

void LevelChecker::onUpdate() {
  std::int32_t level = GC ? GC->level : 0;
  previousValueOfLevel = level - 1;
  // True once the level has risen above LevelNum: with LevelNum 4 and level 5, the previous value
  // 4 reaches 4, so 5 is stored and testing resumes.
  if (previousValueOfLevel >= LevelNum) {
    LevelNum = level;
    CallCall = true;
  } else if (!CallCall) {
    return;
  }
  evennessTest();
}

// Only ever sets the request: a pending one carries over into the next level.
void LevelChecker::evennessTest() {
  // Level 6 matches at i = 6; odd levels, negative ones and those above 118 match nothing.
  for (std::int32_t i = 0; i <= 118; i += 2)
    if (LevelNum == i) is2Level = true;
}

void LevelChecker::OnLevelEnd() {
  if (!is2Level) return;
  if (auto* helper = o.get()) helper->TriggerNext();
  // Stops onUpdate from marking the same even level again while the solved object stays shown; a
  // higher level sets it back.
  CallCall = false;
  is2Level = false;
}

void LevelChecker::describe(engine::TypeBuilder<LevelChecker>& t) {
  t.field("LevelNum", &LevelChecker::LevelNum)
      .field("is2Level", &LevelChecker::is2Level)
      .field("o", &LevelChecker::o)
      .field("GC", &LevelChecker::GC)
      .op("OnLevelEnd", &LevelChecker::OnLevelEnd);
}

void CheckForInter::onUpdate() {
  if (!object().shownInScene()) return;
  if (auto* checker = lc.get()) checker->OnLevelEnd();
}

void CheckForInter::describe(engine::TypeBuilder<CheckForInter>& t) {
  t.field("lc", &CheckForInter::lc);
}

void Helperofinter::onCreate() {
  if (auto* i = inter.get()) i->setEnabled(true);
}

void Helperofinter::TriggerNext() {
  if (auto* i = inter.get()) i->LoadInterstitial();
}

void Helperofinter::describe(engine::TypeBuilder<Helperofinter>& t) {
  t.field("inter", &Helperofinter::inter).op("TriggerNext", &Helperofinter::TriggerNext);
}

}  // namespace ads
