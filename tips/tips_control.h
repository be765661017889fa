#pragma once
// TipsControl: the tips component of the game scene. It makes the first-run grant of two tips,
// keeps the tip count on screen, and sells the tip of the level on screen for one tip, or opens
// the Empty panel when none is left. The count itself lives in the store under "tipsLeft".

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace tips {

class TipsControl : public engine::Component {
 public:
  static constexpr std::int32_t kFirstRunTips = 2;
  static constexpr std::int32_t kTipCost = 1;

  // Fields in the order of the game's data model.
  std::int32_t level = 0;     // copy of the stored "level", refreshed every frame
  std::int32_t tipsLeft = 0;  // copy of the stored "tipsLeft", refreshed every frame
  engine::ObjectRef TipPanel;
  engine::TextRef TipText;
  engine::TextRef totalTips;
  engine::ObjectRef Empty;

  // Hides the tip panel and, on the very first creation ("firstTime" not 1), adds two tips to
  // the stored count. It runs in the creation step, so before LevelControl's start step and its own
  // grant.
  void onCreate() override;
  // Refreshes the copies and shows the stored count.
  void onUpdate() override;

  // Spends one tip from the stored count as it stands now, so a tip granted earlier in the same
  // frame is kept; below one it opens Empty instead.
  void Tip();

  static void describe(engine::TypeBuilder<TipsControl>& type);
};

}  // namespace tips
