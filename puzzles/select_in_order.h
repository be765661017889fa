#pragma once
// SelectInOrder: level 103's order puzzle. Four tap operations record which item was tapped at
// each step; Lv103OK judges the first four steps on the one GameControl and starts the
// recording over. It does nothing when created and nothing per frame.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"

namespace puzzles {

class SelectInOrder : public engine::Component {
 public:
  static constexpr std::size_t kJudgedSteps = 4;

  // Entry k: the item tapped at step k. From the scene, which must give at least four entries;
  // only the first four are judged.
  std::vector<std::int32_t> order;
  // The step the next tap fills: the taps recorded since the last check.
  std::int32_t i = 0;

  void Index0() { record(0); }
  void Index1() { record(1); }
  void Index2() { record(2); }
  void Index3() { record(3); }
  // True when entry k equals k for k = 0 to 3. Sets `i` back to 0 but keeps the entries, so the
  // next taps overwrite them from the first position on.
  void Lv103OK();

  static void describe(engine::TypeBuilder<SelectInOrder>& type);

 private:
  // A tap once `i` has run past the end of `order` is ignored until the next check.
  void record(std::int32_t item);
  bool inOrder() const;
};

}  // namespace puzzles
