#pragma once
// Helpers for the ad tests: clicks in the ad network's screen coordinates go through the
// engine's real input path, so the cards' pointer overlay takes part as it does for a player.

#include <gtest/gtest.h>

#include "ads/ad_network.h"
#include "app/headless_game.h"

namespace ads_test {

// Presses and releases at a point in the SDK's screen coordinates: down on one frame, up on
// the next.
inline void clickAdScreen(app::HeadlessGame& game, float x, float y) {
  engine::Vec2 canvas = ads::adScreenToCanvas(game.engine.camera(), {x, y});
  engine::Vec2 p = game.engine.camera().worldToScreen({canvas.x, canvas.y, 0});
  game.engine.input().pointerDown(p);
  game.run(1);
  game.engine.input().pointerUp(p);
  game.run(1);
}

// Steps frames until `done` holds, at most `limit`; returns whether it came to hold.
template <class F>
bool runUntil(app::HeadlessGame& game, F done, int limit = 300) {
  for (int i = 0; i < limit && !done(); ++i) game.run(1);
  return done();
}

// Clicks the close button of the card on top, as soon as the card takes input and shows it.
inline void closeTopCard(app::HeadlessGame& game) {
  ASSERT_FALSE(game.ads.cards().empty()) << "no ad card is shown";
  ASSERT_TRUE(runUntil(game, [&] { return game.ads.cards().back().takesInput; }));
  const auto r = game.ads.cards().back().closeButton;
  clickAdScreen(game, r.x + r.width / 2, r.y + r.height / 2);
}

}  // namespace ads_test
