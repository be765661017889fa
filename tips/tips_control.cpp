#include "tips/tips_control.h"

#include "core/number_text.h"
#include "core/saturating.h"
#include "core/store_keys.h"
#include "engine/engine.h"
#include "tips/tip_texts.h"

namespace tips {

void TipsControl::onCreate() {
  TipPanel.setShown(false);
  auto& store = engine().store();
  if (store.get(core::keys::kFirstTime) == 1) return;
  // Added to what is stored, so a daily gift collected before the game scene first opened is
  // kept.
  store.set(core::keys::kTipsLeft,
            core::saturatingAdd(store.get(core::keys::kTipsLeft), kFirstRunTips));
  store.set(core::keys::kFirstTime, 1);
}

void TipsControl::onUpdate() {
  auto& store = engine().store();
  level = store.get(core::keys::kLevel);
  tipsLeft = store.get(core::keys::kTipsLeft);
  totalTips.set(core::integerText(store.get(core::keys::kTipsLeft)));
}

void TipsControl::Tip() {
  auto& store = engine().store();
  // From the store, not the frame's copy: another writer may have changed it this frame.
  tipsLeft = store.get(core::keys::kTipsLeft);
  if (tipsLeft < kTipCost) {
    Empty.setShown(true);
    return;
  }
  TipPanel.setShown(true);
  tipsLeft -= kTipCost;
  store.set(core::keys::kTipsLeft, tipsLeft);
  if (auto text = tipText(level)) TipText.set(std::string(*text));
}

void TipsControl::describe(engine::TypeBuilder<TipsControl>& t) {
  t.field("level", &TipsControl::level)
      .field("tipsLeft", &TipsControl::tipsLeft)
      .field("TipPanel", &TipsControl::TipPanel)
      .field("TipText", &TipsControl::TipText)
      .field("totalTips", &TipsControl::totalTips)
      .field("Empty", &TipsControl::Empty)
      .op("Tip", &TipsControl::Tip);
}

}  // namespace tips
