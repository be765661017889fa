#pragma once
// TipNotice: a short word by the tip counter whenever the count rises ("+1 tip", "+2 tips"), so
// that a watched video, the tip of every tenth level or the daily gift never changes the count
// in silence. It watches the stored "tipsLeft" itself, so it needs no word from the components
// that grant; spending a tip says nothing.
//
// It sits on an object that stays shown (a hidden object's component sleeps) and shows and
// hides the object of `Notice`. The notice stays for kSeconds of the game being in view: while
// a full-screen ad covers the game (a video granting its tip as it starts) it waits.

#include <cstdint>

#include "engine/component.h"
#include "engine/registry.h"

namespace tips {

class TipNotice : public engine::Component {
 public:
  static constexpr float kSeconds = 1.6f;

  engine::TextRef Notice;

  // The count as it stands when the scene starts is no news (the first-run grant among it).
  void onStart() override;
  void onUpdate() override;

  static void describe(engine::TypeBuilder<TipNotice>& type);

 private:
  std::int32_t seen_ = 0;
  float secondsLeft_ = 0;
};

}  // namespace tips
