#include "render/draw_list_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/screen_layout.h"

namespace render {

namespace {

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

Rgba toRgba(const engine::Color& c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Rotates a local offset (pixels, y down) by `angle` degrees clockwise on screen.
engine::Vec2 rotated(engine::Vec2 v, float angle) {
  if (angle == 0) return v;
  float t = angle * std::numbers::pi_v<float> / 180;
  float c = std::cos(t), s = std::sin(t);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

void DrawListBuilder::build(engine::Engine& engine, Measure& measure, DrawList& out,
                            engine::Vec2 shake, const platform::AdOverlay* ads,
                            std::optional<engine::Vec2> pinned) {
  const engine::Camera& camera = engine.camera();
  out_ = &out;
  measure_ = &measure;
  scale_ = camera.scale();
  shake_ = shake;
  outputHeight_ = camera.windowHeight();
  objectsDrawn_ = 0;
  out.clear();

  // The whole window shows canvas: the screen layout stretches the backdrops over it. The play
  // area keeps to the column, which is all of it unless the window is wider than 9:16.
  const PixelRect canvas{0, 0, camera.windowWidth(), outputHeight_};
  PixelRect column = canvas;
  const engine::CanvasRect c = camera.column();
  auto pixelX = [&camera, &canvas](float x) {
    int px = static_cast<int>(std::lround(camera.worldToScreen({x, 0, 0}).x));
    return std::clamp(px, canvas.x, canvas.x + canvas.w);
  };
  column.x = pixelX(c.left);
  column.w = pixelX(c.right) - column.x;
  out.setFrame(camera.windowWidth(), outputHeight_, canvas, column);

  if (engine::Scene* scene = engine.scene()) {
    fieldTexts_.clear();
    scene->forEachObject([this](engine::Object& o) {
      if (o.input) fieldTexts_.push_back(o.input->textObject.get());
    });
    scene->forEachShownObject([this, &engine](engine::Object& o) { addObject(engine, o); });
  }
  if (ads) addAds(*ads, camera);
  if (!engine.saveNotice().empty()) addSaveNotice(camera, engine.saveNotice());
  if (engine.asksToTurnUpright()) addTurnNotice(camera);
  out.endClipped();
  if (pinned) addPinnedFinger(*pinned);
  out_ = nullptr;
  measure_ = nullptr;
}

DrawItem DrawListBuilder::itemAt(DrawItem::Kind kind, const Placement& p) {
  DrawItem d;
  d.kind = kind;
  d.x = p.centre.x;
  d.y = p.centre.y;
  d.width = p.width;
  d.height = p.height;
  d.scaleX = p.scaleX;
  d.scaleY = p.scaleY;
  d.angle = p.angle;
  d.flipX = p.flipX;
  d.flipY = p.flipY;
  return d;
}

void DrawListBuilder::addObject(engine::Engine& engine, const engine::Object& o) {
  if (!o.image && !o.text) return;
  const std::size_t before = out_->items().size();
  addDrawing(engine, o);
  if (engine::keepsToColumn(o))
    for (std::size_t i = before; i < out_->items().size(); ++i) out_->item(i).inColumn = true;
}

void DrawListBuilder::addDrawing(engine::Engine& engine, const engine::Object& o) {
  engine::Vec2 s = engine.camera().worldToScreen(o.worldPosition());
  engine::Vec2 ws = o.worldScale();
  Placement p;
  p.centre = {s.x + shake_.x, outputHeight_ - s.y + shake_.y};
  p.scaleX = std::abs(ws.x);
  p.scaleY = std::abs(ws.y);
  p.width = o.size.x * p.scaleX * scale_;
  p.height = o.size.y * p.scaleY * scale_;
  p.angle = -o.transform.rotation.zDegrees();
  p.flipX = ws.x < 0;
  p.flipY = ws.y < 0;
  ++objectsDrawn_;
  if (o.image) {
    const engine::ImageElement& im = *o.image;
    float unit = scale_ * std::min(p.scaleX, p.scaleY);
    if (im.shape != engine::ShapeKind::None)
      addShape(p, im.shape, im.color, im.cornerRadius * unit, im.outline, im.outlineWidth * unit);
    if (!im.emoji.empty() && p.width > 0 && p.height > 0) {
      DrawItem& d = out_->add(itemAt(DrawItem::Kind::Sprite, p));
      d.color = toRgba(im.color);
      out_->setText(d, im.emoji);
    }
  }
  if (o.text) addText(engine, o, p);
}

void DrawListBuilder::addShape(const Placement& p, engine::ShapeKind kind,
                               const engine::Color& fill, float radius, const engine::Color& line,
                               float lineWidth) {
  DrawItem d = itemAt(DrawItem::Kind::Shape, p);
  d.shape = kind;
  d.color = toRgba(fill);
  d.radius = radius;
  d.line = toRgba(line);
  d.lineWidth = lineWidth;
  bool filled = d.color.a > 0, ringed = d.line.a > 0 && lineWidth > 0;
  if (!filled && !ringed) return;
  if (!filled) d.color = {0, 0, 0, 0};
  if (!ringed) {
    d.line = {0, 0, 0, 0};
    d.lineWidth = 0;
  }
  out_->add(d);
}

void DrawListBuilder::addText(engine::Engine& engine, const engine::Object& o, const Placement& p) {
  const engine::TextElement& te = *o.text;
  const engine::Object* field = nullptr;  // the input field this object shows the text of
  if (std::find(fieldTexts_.begin(), fieldTexts_.end(), &o) != fieldTexts_.end()) {
    engine.scene()->forEachObject([&field, &o](engine::Object& f) {
      if (!field && f.input && f.input->textObject.get() == &o) field = &f;
    });
  }
  bool focused = field && engine.ui().focusedField() == field;

  const std::string* shown = &te.text;
  Rgba color = toRgba(te.color);
  if (field && te.text.empty() && field->input) {
    shown = &field->input->placeholder;
    color = withAlpha(color, 0.45f);
  }
  int pixelSize = std::max(1, static_cast<int>(std::lround(te.fontSize * scale_)));
  int wrapWidth = std::max(0, static_cast<int>(std::lround(o.size.x * scale_)));
  addLabel(p, *shown, pixelSize, packed(color), te.bold, te.align, wrapWidth);

  if (!focused || std::fmod(engine.elapsed(), 1.0) >= 0.55) return;
  // The caret sits after the typed text, or before a centred placeholder so as not to strike
  // through it, so it needs what was just laid out's drawn width now.
  float w = 0;
  if (!shown->empty()) w = measure_->text(*out_, out_->items().back()).width * p.scaleX;
  float dx = 0;  // where the text block's centre sits from the rectangle's, before turning
  if (te.align == engine::Align::Left)
    dx = (w - p.width) / 2;
  else if (te.align == engine::Align::Right)
    dx = (p.width - w) / 2;
  if (p.width <= 0) dx = 0;
  float lineHeight = pixelSize * 1.15f * p.scaleY;
  if (te.text.empty() && te.align == engine::Align::Left) dx = -p.width / 2;
  if (te.text.empty() && te.align == engine::Align::Right) dx = p.width / 2;
  float caretX = dx + w / 2 + 2;
  if (te.text.empty()) caretX = te.align == engine::Align::Center && w > 0 ? -w / 2 - 2 : dx;
  engine::Vec2 at = rotated({caretX, 0}, p.angle);
  addQuad({p.centre.x + at.x, p.centre.y + at.y}, std::max(2.0f, pixelSize / 14.0f), lineHeight,
          p.angle, toRgba(te.color));
}

void DrawListBuilder::addLabel(const Placement& p, std::string_view text, int pixelSize,
                               std::uint32_t rgba, bool bold, engine::Align align, int wrapWidth) {
  DrawItem& d = out_->add(itemAt(DrawItem::Kind::Text, p));
  d.pixelSize = pixelSize;
  d.color = unpacked(rgba);
  d.bold = bold;
  d.wrapWidth = wrapWidth;
  d.align = align;
  out_->setText(d, text);
}

void DrawListBuilder::addQuad(engine::Vec2 centre, float w, float h, float angle, Rgba c) {
  Placement p;
  p.centre = centre;
  p.width = w;
  p.height = h;
  p.angle = angle;
  DrawItem& d = out_->add(itemAt(DrawItem::Kind::Quad, p));
  d.color = c;
}

void DrawListBuilder::addPinnedFinger(engine::Vec2 screen) {
  engine::Vec2 at{screen.x, outputHeight_ - screen.y};
  // A fingertip-sized mark: a dark square frame round a light diamond.
  float size = 56 * scale_, bar = 8 * scale_;
  const Rgba dark{27, 29, 36, 200}, light{255, 255, 255, 200};
  addQuad({at.x, at.y - size / 2}, size, bar, 0, dark);
  addQuad({at.x, at.y + size / 2}, size, bar, 0, dark);
  addQuad({at.x - size / 2, at.y}, bar, size, 0, dark);
  addQuad({at.x + size / 2, at.y}, bar, size, 0, dark);
  addQuad(at, size / 3, size / 3, 45, light);
}

}  // namespace render
