#include "tips/tip_notice.h"

#include <string>

#include "core/store_keys.h"
#include "engine/engine.h"
#include "platform/ad_sdk.h"

namespace tips {

namespace {

std::string noticeText(std::int64_t gained) {
  return "+" + std::to_string(gained) + (gained == 1 ? " tip" : " tips");
}

bool adCoversGame(engine::Engine& engine) {
  const auto* sdk = engine.services().find<platform::AdSdk>();
  return sdk && sdk->coversGame();
}

}  // namespace

void TipNotice::onStart() {
  seen_ = engine().store().get(core::keys::kTipsLeft);
  Notice.object.setShown(false);
}

void TipNotice::onUpdate() {
  std::int32_t now = engine().store().get(core::keys::kTipsLeft);
  if (now > seen_) {
    Notice.set(noticeText(static_cast<std::int64_t>(now) - seen_));
    Notice.object.setShown(true);
    secondsLeft_ = kSeconds;
  }
  seen_ = now;
  if (secondsLeft_ <= 0 || adCoversGame(engine())) return;
  secondsLeft_ -= engine().deltaTime();
  if (secondsLeft_ <= 0) Notice.object.setShown(false);
}

void TipNotice::describe(engine::TypeBuilder<TipNotice>& t) {
  t.field("Notice", &TipNotice::Notice);
}

}  // namespace tips
