#include "platform/sdl/renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/object.h"
#include "platform/sdl/shape_outline.h"

namespace platform::sdl {

namespace {

Uint8 channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color toSdl(const engine::Color& c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

std::uint32_t packed(SDL_Color c) {
  return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

SDL_Color withAlpha(SDL_Color c, float factor) {
  c.a = static_cast<Uint8>(std::lround(c.a * std::clamp(factor, 0.0f, 1.0f)));
  return c;
}

// Rotates a local offset (pixels, y down) by `angle` degrees clockwise on screen.
engine::Vec2 rotated(engine::Vec2 v, float angle) {
  float t = angle * std::numbers::pi_v<float> / 180;
  float c = std::cos(t), s = std::sin(t);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Fonts& fonts)
    : renderer_(renderer), texts_(renderer, fonts), sprites_(renderer, fonts) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::draw(engine::Engine& engine, engine::Vec2 shake,
                         const platform::SimulatedAds* ads) {
  const engine::Camera& camera = engine.camera();
  scale_ = camera.scale();
  shake_ = shake;
  outputHeight_ = camera.windowHeight();
  stats_.objectsDrawn = 0;

  SDL_RenderSetClipRect(renderer_, nullptr);
  engine::Vec2 origin = camera.canvasOrigin();
  float cw = engine::kCanvasWidth * scale_, ch = engine::kCanvasHeight * scale_;
  // Rounded to whole pixels, so the scene's own background meets the bars with no seam.
  int x0 = static_cast<int>(std::lround(origin.x)),
      x1 = static_cast<int>(std::lround(origin.x + cw));
  int y0 = static_cast<int>(std::lround(outputHeight_ - origin.y - ch));
  int y1 = static_cast<int>(std::lround(outputHeight_ - origin.y));
  SDL_Rect canvas{x0, y0, x1 - x0, y1 - y0};
  // The bars around the canvas, and the canvas, cover the window once (both colours are
  // opaque): no clear of the whole window underneath, which a software renderer pays in full.
  const int ww = camera.windowWidth(), wh = outputHeight_;
  const SDL_Rect bars[4] = {
      {0, 0, x0, wh}, {x1, 0, ww - x1, wh}, {x0, 0, x1 - x0, y0}, {x0, y1, x1 - x0, wh - y1}};
  SDL_SetRenderDrawColor(renderer_, kBarColor.r, kBarColor.g, kBarColor.b, kBarColor.a);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  SDL_SetRenderDrawColor(renderer_, kCanvasColor.r, kCanvasColor.g, kCanvasColor.b, kCanvasColor.a);
  SDL_RenderFillRect(renderer_, &canvas);
  SDL_RenderSetClipRect(renderer_, &canvas);

  if (engine::Scene* scene = engine.scene()) {
    fieldTexts_.clear();
    scene->forEachObject([&](engine::Object& o) {
      if (o.input) fieldTexts_.push_back(o.input->textObject.get());
    });
    scene->forEachShownObject([&](engine::Object& o) { drawObject(engine, o); });
  }
  if (ads) drawAds(*ads, camera);
  SDL_RenderSetClipRect(renderer_, nullptr);

  texts_.endFrame();
  sprites_.endFrame();
  outlines_.endFrame();
  stats_.textsRendered = texts_.renderedLastFrame();
  stats_.spritesRendered = sprites_.renderedLastFrame();
  stats_.textsCached = texts_.size();
}

void SceneRenderer::drawObject(engine::Engine& engine, const engine::Object& o) {
  if (!o.image && !o.text) return;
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
  ++stats_.objectsDrawn;
  if (o.image) {
    if (o.image->shape != engine::ShapeKind::None) drawShape(*o.image, p);
    if (!o.image->emoji.empty()) drawSprite(*o.image, p);
  }
  if (o.text) drawText(engine, o, p);
}

void SceneRenderer::drawShape(const engine::ImageElement& im, const Placement& p) {
  float unit = scale_ * std::min(p.scaleX, p.scaleY);
  const std::vector<OutlinePoint>& border =
      outlines_.get(im.shape, p.width, p.height, im.cornerRadius * unit);
  if (border.empty()) return;
  const int n = static_cast<int>(border.size());
  vertices_.clear();
  indices_.clear();
  auto vertex = [&](float x, float y, SDL_Color c) {
    engine::Vec2 r = rotated({x, y}, p.angle);
    vertices_.push_back({{p.centre.x + r.x, p.centre.y + r.y}, c, {0, 0}});
    return static_cast<int>(vertices_.size()) - 1;
  };
  // The border moved `d` pixels along its normals (negative: inwards), in colour `c`.
  auto offset = [&](float d, SDL_Color c) {
    int first = static_cast<int>(vertices_.size());
    for (auto& q : border) vertex(q.x + q.nx * d, q.y + q.ny * d, c);
    return first;
  };
  auto ring = [&](float da, SDL_Color ca, float db, SDL_Color cb) {
    int a0 = offset(da, ca), b0 = offset(db, cb);
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      indices_.insert(indices_.end(), {a0 + i, b0 + i, b0 + j, a0 + i, b0 + j, a0 + j});
    }
  };
  // Edges are feathered over one pixel, half in and half out, so shapes look smooth without
  // multisampling.
  SDL_Color fill = toSdl(im.color);
  if (fill.a > 0) {
    int centre = vertex(0, 0, fill);
    int first = offset(-0.5f, fill);
    for (int i = 0; i < n; ++i)
      indices_.insert(indices_.end(), {centre, first + i, first + (i + 1) % n});
    ring(-0.5f, fill, 0.5f, withAlpha(fill, 0));
  }
  SDL_Color line = toSdl(im.outline);
  float t = im.outlineWidth * unit;
  if (line.a > 0 && t > 0) {
    t = std::max(t, 1.0f);
    ring(-0.5f, line, 0.5f - t, line);
    ring(-0.5f, line, 0.5f, withAlpha(line, 0));
    ring(0.5f - t, line, -0.5f - t, withAlpha(line, 0));
  }
  if (!indices_.empty())
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void SceneRenderer::drawSprite(const engine::ImageElement& im, const Placement& p) {
  if (!(p.width > 0) || !(p.height > 0)) return;
  const Texture& t = sprites_.get(im.emoji);
  if (!t.get()) return;
  float fit = std::min(p.width / t.width, p.height / t.height);
  float w = t.width * fit, h = t.height * fit;
  SDL_FRect dst{p.centre.x - w / 2, p.centre.y - h / 2, w, h};
  SDL_Color tint = toSdl(im.color);
  SDL_SetTextureColorMod(t.get(), tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t.get(), tint.a);
  int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, t.get(), nullptr, &dst, p.angle, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
}

void SceneRenderer::drawText(engine::Engine& engine, const engine::Object& o, const Placement& p) {
  const engine::TextElement& te = *o.text;
  const engine::Object* field = nullptr;  // the input field this object shows the text of
  if (std::find(fieldTexts_.begin(), fieldTexts_.end(), &o) != fieldTexts_.end()) {
    engine.scene()->forEachObject([&](engine::Object& f) {
      if (!field && f.input && f.input->textObject.get() == &o) field = &f;
    });
  }
  bool focused = field && engine.ui().focusedField() == field;

  TextKey key;
  key.text = te.text;
  key.pixelSize = std::max(1, static_cast<int>(std::lround(te.fontSize * scale_)));
  SDL_Color color = toSdl(te.color);
  if (field && te.text.empty() && field->input) {
    key.text = field->input->placeholder;
    color = withAlpha(color, 0.45f);
  }
  key.rgba = packed(color);
  key.bold = te.bold;
  key.wrapWidth = std::max(0, static_cast<int>(std::lround(o.size.x * scale_)));
  key.align = te.align;

  float w = drawString(key, p);
  float dx = 0;  // where the text block's centre sits from the rectangle's, before turning
  if (te.align == engine::Align::Left)
    dx = (w - p.width) / 2;
  else if (te.align == engine::Align::Right)
    dx = (p.width - w) / 2;
  if (p.width <= 0) dx = 0;

  if (focused && std::fmod(engine.elapsed(), 1.0) < 0.55) {
    float lineHeight = key.pixelSize * 1.15f * p.scaleY;
    float typedWidth = te.text.empty() ? 0 : w;
    if (te.text.empty() && te.align == engine::Align::Left) dx = -p.width / 2;
    if (te.text.empty() && te.align == engine::Align::Right) dx = p.width / 2;
    float caretX = te.text.empty() ? dx : dx + typedWidth / 2 + 2;
    engine::Vec2 at = rotated({caretX, 0}, p.angle);
    fillQuad({p.centre.x + at.x, p.centre.y + at.y}, std::max(2.0f, key.pixelSize / 14.0f),
             lineHeight, p.angle, toSdl(te.color));
  }
}

float SceneRenderer::drawString(const TextKey& key, const Placement& p) {
  const Texture& t = texts_.get(key);
  float w = t.width * p.scaleX, h = t.height * p.scaleY;
  // Lines sit inside the rectangle as the alignment says, the block centred in height.
  float dx = 0;
  if (key.align == engine::Align::Left)
    dx = (w - p.width) / 2;
  else if (key.align == engine::Align::Right)
    dx = (p.width - w) / 2;
  if (p.width <= 0) dx = 0;
  engine::Vec2 c = rotated({dx, 0}, p.angle);
  c = {p.centre.x + c.x, p.centre.y + c.y};
  if (t.get()) {
    SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    // A negative scale mirrors text as it does a sprite (a reflection, writing seen from behind).
    int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, t.get(), nullptr, &dst, p.angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
  return w;
}

void SceneRenderer::drawPinnedFinger(engine::Vec2 screen) {
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, nullptr, &h);
  engine::Vec2 at{screen.x, h - screen.y};
  // A fingertip-sized mark: a dark square frame round a light diamond.
  float size = 56 * scale_, bar = 8 * scale_;
  const SDL_Color dark{27, 29, 36, 200}, light{255, 255, 255, 200};
  fillQuad({at.x, at.y - size / 2}, size, bar, 0, dark);
  fillQuad({at.x, at.y + size / 2}, size, bar, 0, dark);
  fillQuad({at.x - size / 2, at.y}, bar, size, 0, dark);
  fillQuad({at.x + size / 2, at.y}, bar, size, 0, dark);
  fillQuad(at, size / 3, size / 3, 45, light);
}

void SceneRenderer::fillQuad(engine::Vec2 centre, float w, float h, float angle, SDL_Color c) {
  SDL_Vertex v[4];
  const engine::Vec2 corners[4] = {
      {-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  for (int i = 0; i < 4; ++i) {
    engine::Vec2 r = rotated(corners[i], angle);
    v[i] = {{centre.x + r.x, centre.y + r.y}, c, {0, 0}};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

}  // namespace platform::sdl
