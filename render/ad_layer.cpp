// The simulated ad network's layer, drawn over the scene: a shown interstitial or video is a
// full-screen card with a close button (a countdown while a video cannot be closed yet) once it
// takes input, a shown banner a strip at its place. Where the cards take the pointer is the
// network's own business (AdOverlay::pointerDown); this only shows them.

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/camera.h"
#include "platform/ad_overlay.h"
#include "render/draw_list_builder.h"

namespace render {

using platform::AdCard;
using platform::AdKind;
using platform::AdOverlay;
using platform::AdRect;
using platform::BannerStrip;
using platform::kAdScreenDensity;

namespace {

engine::Color rgba(unsigned hex, float alpha = 1) {
  return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f,
          alpha};
}

std::uint32_t packedColor(unsigned hex) {
  return (hex << 8) | 0xFF;
}

}  // namespace

void DrawListBuilder::addAds(const AdOverlay& ads, const engine::Camera& cam) {
  const float s = cam.scale();
  // A rectangle in SDK screen coordinates (density-2 units from the top-left corner of the
  // camera's column, y down).
  const engine::CanvasRect column = cam.column();
  const engine::Vec2 corner = cam.worldToScreen({column.left, column.top, 0});
  const float left = corner.x, top = outputHeight_ - corner.y;
  const float u = s * kAdScreenDensity;
  auto place = [&](const AdRect& r) {
    Placement p;
    p.centre = {left + (r.x + r.width / 2) * u, top + (r.y + r.height / 2) * u};
    p.width = r.width * u;
    p.height = r.height * u;
    return p;
  };
  auto box = [&](const Placement& p, engine::Color fill, float radius) {
    addShape(p, engine::ShapeKind::Rect, fill, radius * s);
  };
  // Labels are put together in the draw list's own buffer, so a shown ad makes no string.
  auto label = [&](std::string_view text, float size, unsigned color, bool bold,
                   const Placement& p) -> DrawItem& {
    addLabel(p, text, std::max(1, static_cast<int>(std::lround(size * s))), packedColor(color),
             bold, engine::Align::Center, static_cast<int>(std::lround(p.width)));
    return out_->lastItem();
  };

  ads.banners(banners_);
  ads.cards(cards_);
  for (const BannerStrip& b : banners_) {
    Placement p = place(b.rect);
    box(p, rgba(0x263238), 0);
    out_->appendText(label("Ad banner  \u00b7  ", 22, 0xeceff1, false, p), b.placementId);
  }
  for (const AdCard& c : cards_) {
    Placement whole = place(c.rect);
    box(whole, rgba(0x101418, 0.92f), 0);
    Placement card = whole;
    card.width = whole.width * 0.82f;
    card.height = whole.height * 0.34f;
    box(card, rgba(0xffffff), 36);
    Placement line = card;
    line.height = 90 * s;
    line.centre.y = card.centre.y - 110 * s;
    label("Advertisement", 54, 0x1b2a41, true, line);
    line.centre.y = card.centre.y;
    label(c.kind == AdKind::RewardedVideo ? "A video plays here" : "A full-screen ad", 38, 0x3a4a60,
          false, line);
    line.centre.y = card.centre.y + 100 * s;
    out_->appendText(label("placement ", 22, 0x8090a0, false, line), c.placementId);

    if (!c.takesInput) continue;
    Placement close = place(c.closeButton);
    addShape(close, engine::ShapeKind::Ellipse, c.closable ? rgba(0xffffff) : rgba(0x5f6b78), 0);
    char digits[16];
    std::string_view mark = "\u2715";
    if (!c.closable) {
      auto end =
          std::to_chars(digits, digits + sizeof digits, static_cast<int>(std::ceil(c.secondsLeft)))
              .ptr;
      mark = std::string_view(digits, static_cast<std::size_t>(end - digits));
    }
    label(mark, 40, c.closable ? 0x101418 : 0xffffff, true, close);
  }
}

}  // namespace render
