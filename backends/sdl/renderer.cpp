#include "backends/sdl/renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "backends/sdl/occlusion.h"
#include "backends/sdl/sdl_color.h"
#include "engine/engine.h"
#include "engine/object.h"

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

// Rotates a local offset (pixels, y down) by `angle` degrees clockwise on screen.
engine::Vec2 rotated(engine::Vec2 v, float angle) {
  if (angle == 0) return v;
  float t = angle * std::numbers::pi_v<float> / 180;
  float c = std::cos(t), s = std::sin(t);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Setting a scale mode reaches the driver at once, on every call, so it is set only when it
// changes.
void setScaleMode(SDL_Texture* t, SDL_ScaleMode mode) {
  SDL_ScaleMode now;
  if (SDL_GetTextureScaleMode(t, &now) != 0 || now != mode) SDL_SetTextureScaleMode(t, mode);
}

// Smooth scaling only where it has anything to smooth: a texture drawn unturned at its own size
// on whole pixels samples each texel at its centre, where the nearest texel is what smoothing
// gives too, and costs a software rasteriser far less per pixel.
void setScaling(SDL_Texture* t, int width, int height, const SDL_FRect& dst, float angle) {
  bool whole = angle == 0 && dst.w == width && dst.h == height && dst.x == std::floor(dst.x) &&
               dst.y == std::floor(dst.y);
  setScaleMode(t, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

SDL_FRect toFloat(const SDL_Rect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
          static_cast<float>(r.h)};
}

SDL_RendererFlip flipOf(const DrawItem& d) {
  return static_cast<SDL_RendererFlip>((d.flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                       (d.flipY ? SDL_FLIP_VERTICAL : 0));
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Fonts& fonts)
    : renderer_(renderer),
      texts_(renderer, fonts),
      sprites_(renderer, fonts),
      prerendered_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool SceneRenderer::prepare(engine::Engine& engine, engine::Vec2 shake,
                            const platform::AdOverlay* ads, std::optional<engine::Vec2> pinned) {
  const engine::Camera& camera = engine.camera();
  scale_ = camera.scale();
  shake_ = shake;
  outputHeight_ = camera.windowHeight();
  stats_.objectsDrawn = 0;
  next_.clear();

  // The whole window shows canvas: the screen layout stretches the backdrops over it.
  next_.setFrame(camera.windowWidth(), outputHeight_,
                 SDL_Rect{0, 0, camera.windowWidth(), outputHeight_});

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
  next_.endClipped();
  if (pinned) addPinnedFinger(*pinned);
  return !drawnAny_ || !(next_ == drawn_);
}

void SceneRenderer::drawPrepared() {
  const SDL_Rect canvas = next_.canvas();
  SDL_RenderSetClipRect(renderer_, nullptr);
  const int cover = next_.lastCover();
  const int first = std::max(cover, 0);
  plan(first);
  // What is copied from a texture of its own is made now, since making one switches the target.
  for (int i = first; i < static_cast<int>(work_.size()); ++i) {
    const DrawItem& d = work_[i];
    if (planned_[i].hidden) continue;
    SDL_Rect at;
    float w = 0, h = 0;
    if (d.kind == DrawItem::Kind::Shape)
      shapeTexture(d, planned_[i], at);
    else if (d.kind == DrawItem::Kind::Sprite && spriteSize(d, w, h))
      spriteTexture(d, w, h, at);
  }
  prerendered_.finish();
  // The output is cleared to the colour that covers the canvas, where nothing drawn after it can
  // show through: a plain opaque rectangle over all of it, or the canvas fill. A clear costs a
  // GPU, and a software rasteriser that clears whole tiles, next to nothing, where the same
  // pixels drawn as triangles are shaded one by one.
  int clearedItem = -1;
  SDL_Color base = kCanvasColor;
  if (cover >= 0) {
    const DrawItem& c = work_[cover];
    if (!planned_[cover].hidden && !(c.line.a > 0 && c.lineWidth > 0)) {
      clearedItem = cover;
      base = c.color;
    }
  }
  const bool cleared = cover < 0 || clearedItem >= 0;
  double area = 0;
  if (cleared) {
    SDL_SetRenderDrawColor(renderer_, base.r, base.g, base.b, 255);
    SDL_RenderClear(renderer_);
    area += clearedAreaShown(canvas);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(renderer_, &canvas);
  const int clipped = next_.clippedCount();
  const int count = static_cast<int>(work_.size());
  stats_.itemsDrawn = 0;
  stats_.itemsHidden = first;
  stats_.stateChanges = 0;
  for (int i = first; i < count; ++i) {
    if (i == clipped) {
      stats_.stateChanges += batch_.send(renderer_);
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    const DrawItem& d = work_[i];
    const Planned& how = planned_[i];
    float drawn = 0;
    if (how.hidden) {
      ++stats_.itemsHidden;
      continue;
    }
    if (i == clearedItem) {  // drawn by the clear
      ++stats_.itemsDrawn;
      continue;
    }
    switch (d.kind) {
      case DrawItem::Kind::Shape:
        drawn = drawShape(d, how);
        break;
      case DrawItem::Kind::Sprite:
        drawn = drawSprite(d);
        break;
      case DrawItem::Kind::Text:
        drawn = drawText(d);
        break;
      case DrawItem::Kind::Quad:
        drawn = drawQuad(d);
        break;
    }
    if (drawn > 0) {
      ++stats_.itemsDrawn;
      area += drawn;
    } else {
      ++stats_.itemsHidden;
    }
  }
  stats_.stateChanges += batch_.send(renderer_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  double canvasArea = static_cast<double>(canvas.w) * canvas.h;
  stats_.overdraw = canvasArea > 0 ? area / canvasArea : 0;

  std::swap(next_, drawn_);
  drawnAny_ = true;
  texts_.endFrame();
  sprites_.endFrame();
  shapes_.endFrame();
  prerendered_.endFrame();
  stats_.prerendered = prerendered_.madeLastFrame();
  stats_.textsRendered = texts_.renderedLastFrame();
  stats_.spritesRendered = sprites_.renderedLastFrame();
  stats_.textsCached = texts_.size();
}

namespace {

// `c` seen through `top` (whose alpha is its share): the colour to draw `c` in when `top` is
// left out, which gives what drawing both in turn would. Blending is linear, so an item under
// a see-through layer can take the layer's colour into its own.
SDL_Color seenThrough(SDL_Color c, SDL_Color top) {
  float a = top.a / 255.0f;
  auto mix = [a](Uint8 t, Uint8 u) { return static_cast<Uint8>(std::lround(t * a + u * (1 - a))); };
  return {mix(top.r, c.r), mix(top.g, c.g), mix(top.b, c.b), c.a};
}

bool sameRegion(const DrawItem& a, const DrawItem& b) {
  return a.shape == b.shape && a.x == b.x && a.y == b.y && a.width == b.width &&
         a.height == b.height && a.radius == b.radius && a.angle == b.angle;
}

}  // namespace

void SceneRenderer::plan(int first) {
  const auto& items = next_.items();
  const int clipped = next_.clippedCount();
  work_.assign(items.begin(), items.end());
  planned_.assign(items.size(), Planned{});
  holes_.clear();
  holeCells_.clear();
  pieces_.clear();
  const SDL_Rect& k = next_.canvas();
  const Box canvas{static_cast<float>(k.x), static_cast<float>(k.y), static_cast<float>(k.x + k.w),
                   static_cast<float>(k.y + k.h)};
  // What comes after the clipped items is drawn over the whole output.
  const Box output{0, 0, static_cast<float>(next_.outputWidth()),
                   static_cast<float>(next_.outputHeight())};
  for (int i = first; i < static_cast<int>(work_.size()); ++i)
    planned_[i].bounds = boundsOnCanvas(work_[i], i < clipped ? canvas : output);

  // A see-through shape laid exactly over an opaque one (a lock over a button) is taken into
  // the colours of that shape and of what lies on it between the two, and left out: the pixels
  // under it are filled once instead of twice. Only where the layer's colour is even over all
  // of what it takes in (not its feathered edge) and only what a colour can tint (shapes,
  // texts, not emoji).
  for (int i = first; i < clipped; ++i) {
    const DrawItem& top = work_[i];
    if (top.kind != DrawItem::Kind::Shape || top.angle != 0 || top.color.a == 0 ||
        top.color.a == 255 || (top.line.a > 0 && top.lineWidth > 0))
      continue;
    const Box even = insideBox(top);
    const Box& reach = planned_[i].bounds;
    taken_.clear();
    int base = -1;
    for (int j = i - 1; j >= first; --j) {
      const DrawItem& d = work_[j];
      if (planned_[j].hidden || !planned_[j].bounds.overlaps(reach)) continue;
      if (d.kind == DrawItem::Kind::Shape && d.color.a == 255 && sameRegion(d, top)) {
        base = j;
        break;
      }
      if (d.kind == DrawItem::Kind::Sprite || !even.contains(planned_[j].bounds)) break;
      taken_.push_back(j);
    }
    if (base < 0) continue;
    taken_.push_back(base);
    for (int j : taken_) {
      work_[j].color = seenThrough(work_[j].color, top.color);
      if (work_[j].kind == DrawItem::Kind::Shape)
        work_[j].line = seenThrough(work_[j].line, top.color);
    }
    planned_[i].hidden = true;
  }

  // Top down: an item wholly under an opaque part of a later one is not drawn, and an opaque
  // rectangle is drawn only in the strips that later opaque parts leave uncovered.
  holesOverFirst_ = holeCells_.size();
  for (int i = clipped - 1; i >= first; --i) {
    if (i == first) holesOverFirst_ = holeCells_.size();
    Planned& how = planned_[i];
    if (how.hidden) continue;
    const Box b = how.bounds;
    if (b.empty() ||
        std::any_of(holes_.begin(), holes_.end(), [&b](const Box& h) { return h.contains(b); })) {
      how.hidden = true;
      continue;
    }
    const DrawItem& d = work_[i];
    if (d.kind == DrawItem::Kind::Shape && d.shape == engine::ShapeKind::Rect && d.angle == 0 &&
        d.color.a == 255 && !(d.radius > 0) && !(d.line.a > 0 && d.lineWidth > 0)) {
      // The pixels its fill covers whole, inside the feathered edge (which is opaque at its
      // inner side, so a pixel centred on that line is the fill's colour either way).
      const float hw = d.width / 2, hh = d.height / 2;
      const Box inner =
          pixelBox(Box{d.x - hw + 0.5f, d.y - hh + 0.5f, d.x + hw - 0.5f, d.y + hh - 0.5f})
              .intersected(canvas);
      overlapping_.clear();
      for (const Box& h : holeCells_)
        if (h.overlaps(inner)) overlapping_.push_back(h);
      if (!overlapping_.empty() && !inner.empty()) {
        how.piecesBegin = static_cast<int>(pieces_.size());
        subtractBoxes(inner, overlapping_, pieces_, scratch_);
        how.piecesEnd = static_cast<int>(pieces_.size());
        how.split = true;
      }
    }
    Box o = opaqueBox(d).intersected(canvas);
    if (!o.empty()) {
      holes_.push_back(o);
      holeCells_.push_back(pixelBox(o));
    }
  }
}

DrawItem SceneRenderer::itemAt(DrawItem::Kind kind, const Placement& p) {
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

void SceneRenderer::addObject(engine::Engine& engine, const engine::Object& o) {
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
    const engine::ImageElement& im = *o.image;
    float unit = scale_ * std::min(p.scaleX, p.scaleY);
    if (im.shape != engine::ShapeKind::None)
      addShape(p, im.shape, im.color, im.cornerRadius * unit, im.outline, im.outlineWidth * unit);
    if (!im.emoji.empty() && p.width > 0 && p.height > 0) {
      DrawItem& d = next_.add(itemAt(DrawItem::Kind::Sprite, p));
      d.color = toSdl(im.color);
      next_.setText(d, im.emoji);
    }
  }
  if (o.text) addText(engine, o, p);
}

void SceneRenderer::addShape(const Placement& p, engine::ShapeKind kind, const engine::Color& fill,
                             float radius, const engine::Color& line, float lineWidth) {
  DrawItem d = itemAt(DrawItem::Kind::Shape, p);
  d.shape = kind;
  d.color = toSdl(fill);
  d.radius = radius;
  d.line = toSdl(line);
  d.lineWidth = lineWidth;
  bool filled = d.color.a > 0, ringed = d.line.a > 0 && lineWidth > 0;
  if (!filled && !ringed) return;
  if (!filled) d.color = {0, 0, 0, 0};
  if (!ringed) {
    d.line = {0, 0, 0, 0};
    d.lineWidth = 0;
  }
  next_.add(d);
}

void SceneRenderer::addText(engine::Engine& engine, const engine::Object& o, const Placement& p) {
  const engine::TextElement& te = *o.text;
  const engine::Object* field = nullptr;  // the input field this object shows the text of
  if (std::find(fieldTexts_.begin(), fieldTexts_.end(), &o) != fieldTexts_.end()) {
    engine.scene()->forEachObject([&field, &o](engine::Object& f) {
      if (!field && f.input && f.input->textObject.get() == &o) field = &f;
    });
  }
  bool focused = field && engine.ui().focusedField() == field;

  const std::string* shown = &te.text;
  SDL_Color color = toSdl(te.color);
  if (field && te.text.empty() && field->input) {
    shown = &field->input->placeholder;
    color = withAlpha(color, 0.45f);
  }
  int pixelSize = std::max(1, static_cast<int>(std::lround(te.fontSize * scale_)));
  int wrapWidth = std::max(0, static_cast<int>(std::lround(o.size.x * scale_)));
  addLabel(p, *shown, pixelSize, packed(color), te.bold, te.align, wrapWidth);

  if (!focused || std::fmod(engine.elapsed(), 1.0) >= 0.55) return;
  // The caret sits after the typed text, so it needs the text's drawn width now.
  float w = 0;
  if (!te.text.empty()) w = texts_.get(textKey(next_.items().back())).width * p.scaleX;
  float dx = 0;  // where the text block's centre sits from the rectangle's, before turning
  if (te.align == engine::Align::Left)
    dx = (w - p.width) / 2;
  else if (te.align == engine::Align::Right)
    dx = (p.width - w) / 2;
  if (p.width <= 0) dx = 0;
  float lineHeight = pixelSize * 1.15f * p.scaleY;
  if (te.text.empty() && te.align == engine::Align::Left) dx = -p.width / 2;
  if (te.text.empty() && te.align == engine::Align::Right) dx = p.width / 2;
  float caretX = te.text.empty() ? dx : dx + w / 2 + 2;
  engine::Vec2 at = rotated({caretX, 0}, p.angle);
  addQuad({p.centre.x + at.x, p.centre.y + at.y}, std::max(2.0f, pixelSize / 14.0f), lineHeight,
          p.angle, toSdl(te.color));
}

void SceneRenderer::addLabel(const Placement& p, std::string_view text, int pixelSize,
                             std::uint32_t rgba, bool bold, engine::Align align, int wrapWidth) {
  DrawItem& d = next_.add(itemAt(DrawItem::Kind::Text, p));
  d.pixelSize = pixelSize;
  d.color = {static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16),
             static_cast<Uint8>(rgba >> 8), static_cast<Uint8>(rgba)};
  d.bold = bold;
  d.wrapWidth = wrapWidth;
  d.align = align;
  next_.setText(d, text);
}

void SceneRenderer::addQuad(engine::Vec2 centre, float w, float h, float angle, SDL_Color c) {
  Placement p;
  p.centre = centre;
  p.width = w;
  p.height = h;
  p.angle = angle;
  DrawItem& d = next_.add(itemAt(DrawItem::Kind::Quad, p));
  d.color = c;
}

void SceneRenderer::addPinnedFinger(engine::Vec2 screen) {
  engine::Vec2 at{screen.x, outputHeight_ - screen.y};
  // A fingertip-sized mark: a dark square frame round a light diamond.
  float size = 56 * scale_, bar = 8 * scale_;
  const SDL_Color dark{27, 29, 36, 200}, light{255, 255, 255, 200};
  addQuad({at.x, at.y - size / 2}, size, bar, 0, dark);
  addQuad({at.x, at.y + size / 2}, size, bar, 0, dark);
  addQuad({at.x - size / 2, at.y}, bar, size, 0, dark);
  addQuad({at.x + size / 2, at.y}, bar, size, 0, dark);
  addQuad(at, size / 3, size / 3, 45, light);
}

float SceneRenderer::areaOnCanvas(const SDL_FRect& r) const {
  return areaOnCanvas(r.x + r.w / 2, r.y + r.h / 2, r.w, r.h, 0);
}

float SceneRenderer::areaOnCanvas(float cx, float cy, float w, float h, float angle) const {
  const SDL_Rect& k = next_.canvas();
  const Box canvas{static_cast<float>(k.x), static_cast<float>(k.y), static_cast<float>(k.x + k.w),
                   static_cast<float>(k.y + k.h)};
  return boundsOf(cx, cy, w, h, angle).intersected(canvas).area();
}

Box SceneRenderer::boundsOnCanvas(const DrawItem& d, const Box& canvas) {
  Box b;
  switch (d.kind) {
    case DrawItem::Kind::Shape: {
      float reach = shapeReach(d);
      b = boundsOf(d.x, d.y, d.width + 2 * reach, d.height + 2 * reach, d.angle);
      break;
    }
    case DrawItem::Kind::Sprite: {
      float w = 0, h = 0;
      if (spriteSize(d, w, h)) b = boundsOf(d.x, d.y, w, h, d.angle);
      break;
    }
    case DrawItem::Kind::Text: {
      SDL_FRect at;
      if (textPlace(d, at)) b = boundsOf(at.x + at.w / 2, at.y + at.h / 2, at.w, at.h, d.angle);
      break;
    }
    case DrawItem::Kind::Quad:
      b = boundsOf(d.x, d.y, d.width, d.height, d.angle);
      break;
  }
  return b.intersected(canvas);
}

double SceneRenderer::clearedAreaShown(const SDL_Rect& canvas) {
  // The clear counts where its colour is what shows. Under the opaque parts drawn later it costs
  // next to nothing (it fills whole tiles rather than shading pixels), so counting those pixels
  // would measure the drawing as if the background were still drawn under them.
  overlapping_.assign(holeCells_.begin(), holeCells_.begin() + holesOverFirst_);
  const std::size_t begin = pieces_.size();
  subtractBoxes({static_cast<float>(canvas.x), static_cast<float>(canvas.y),
                 static_cast<float>(canvas.x + canvas.w), static_cast<float>(canvas.y + canvas.h)},
                overlapping_, pieces_, scratch_);
  double area = 0;
  for (std::size_t i = begin; i < pieces_.size(); ++i) area += pieces_[i].area();
  pieces_.resize(begin);
  return area;
}

float SceneRenderer::drawPieces(int begin, int end, SDL_Color color) {
  if (begin >= end) return 0;
  pieceVertices_.clear();
  pieceIndices_.clear();
  float area = 0;
  for (int i = begin; i < end; ++i) {
    const Box& p = pieces_[i];
    int v = static_cast<int>(pieceVertices_.size());
    pieceVertices_.push_back({{p.left, p.top}, color, {0, 0}});
    pieceVertices_.push_back({{p.right, p.top}, color, {0, 0}});
    pieceVertices_.push_back({{p.right, p.bottom}, color, {0, 0}});
    pieceVertices_.push_back({{p.left, p.bottom}, color, {0, 0}});
    pieceIndices_.insert(pieceIndices_.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    area += p.area();
  }
  // Opaque: replaces what is there, with no need to read it.
  batch_.addGeometry(nullptr, SDL_BLENDMODE_NONE, pieceVertices_.data(),
                     static_cast<int>(pieceVertices_.size()), pieceIndices_.data(),
                     static_cast<int>(pieceIndices_.size()));
  return area;
}

float SceneRenderer::drawShape(const DrawItem& d, const Planned& how) {
  const Box& bounds = how.bounds;
  if (bounds.empty()) return 0;  // wholly off the canvas
  SDL_Rect at;
  if (const Texture* t = shapeTexture(d, how, at)) {
    const Box fill = fillOnlyBox(d);
    if (fill.empty())
      drawCopy(t->get(), at, opaqueBox(d), nullptr);
    else
      drawCopy(t->get(), at, fill, &d.color);
    return std::max(areaOnCanvas(toFloat(at)), 1.0f);
  }
  ShapeLook look{d.shape, d.width, d.height, d.radius, d.lineWidth, d.color, d.line};
  const ShapeGeometry& g = shapes_.get(look);
  if (g.indices.empty()) return 0;
  vertices_.assign(g.vertices.begin(), g.vertices.end());
  if (d.angle == 0) {
    for (SDL_Vertex& v : vertices_) {
      v.position.x += d.x;
      v.position.y += d.y;
    }
  } else {
    float t = d.angle * std::numbers::pi_v<float> / 180;
    float c = std::cos(t), s = std::sin(t);
    for (SDL_Vertex& v : vertices_) {
      float x = v.position.x, y = v.position.y;
      v.position = {d.x + x * c - y * s, d.y + x * s + y * c};
    }
  }
  // The share of the shape on the canvas, taken as the share of its bounds.
  float reach = shapeReach(d);
  float whole = boundsOf(d.x, d.y, d.width + 2 * reach, d.height + 2 * reach, d.angle).area();
  float share = whole > 0 ? std::min(1.0f, bounds.area() / whole) : 1;
  const int all = static_cast<int>(g.indices.size()), vertices = static_cast<int>(vertices_.size());
  int first = 0;
  float area = 0;
  if (how.split) {
    // The inside only where nothing opaque comes over it; then the feathered edge.
    area += drawPieces(how.piecesBegin, how.piecesEnd, d.color);
    first = g.opaqueIndices;
    area += (g.area - g.opaqueArea) * share;
  } else {
    area += g.area * share;
    if (g.opaqueIndices > 0) {
      // An opaque inside replaces the pixels under it: blending would read each of them first.
      batch_.addGeometry(nullptr, SDL_BLENDMODE_NONE, vertices_.data(), vertices, g.indices.data(),
                         g.opaqueIndices);
      first = g.opaqueIndices;
    }
  }
  if (first < all)
    batch_.addGeometry(nullptr, SDL_BLENDMODE_BLEND, vertices_.data(), vertices,
                       g.indices.data() + first, all - first);
  return std::max(area, 1.0f);
}

bool SceneRenderer::spriteSize(const DrawItem& d, float& w, float& h) {
  emoji_.assign(next_.text(d));
  const Texture& t = sprites_.get(emoji_);
  if (!t.get()) return false;
  float fit = std::min(d.width / t.width, d.height / t.height);
  w = t.width * fit;
  h = t.height * fit;
  return true;
}

void SceneRenderer::drawCopy(SDL_Texture* t, const SDL_Rect& at, const Box& opaque,
                             const SDL_Color* fill) {
  const Box inside = pixelBox(opaque);
  const int l = std::max(at.x, static_cast<int>(inside.left)),
            r = std::min(at.x + at.w, static_cast<int>(inside.right));
  const int top = std::max(at.y, static_cast<int>(inside.top)),
            bottom = std::min(at.y + at.h, static_cast<int>(inside.bottom));
  // Small insides are not worth the extra copies.
  if (opaque.empty() || r - l < 16 || bottom - top < 16) {
    queueCopy(t, SDL_BLENDMODE_BLEND, nullptr, at);
    return;
  }
  // Where every texel is opaque the copy replaces the pixels: blending would read each first.
  // Where every texel is the fill, a plain rectangle of it does the same with nothing to sample.
  const SDL_Rect in{l, top, r - l, bottom - top};
  if (fill) {
    DrawCall c;
    c.kind = DrawCall::Kind::Fill;
    c.blend = SDL_BLENDMODE_NONE;
    c.dst = toFloat(in);
    c.bounds = {c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h};
    c.tint = {fill->r, fill->g, fill->b, 255};
    batch_.add(c);
  } else {
    const SDL_Rect from{l - at.x, top - at.y, in.w, in.h};
    queueCopy(t, SDL_BLENDMODE_NONE, &from, in);
  }
  // The frame round it: above and below across the whole width, then beside the inside.
  const SDL_Rect frame[4] = {{at.x, at.y, at.w, top - at.y},
                             {at.x, bottom, at.w, at.y + at.h - bottom},
                             {at.x, top, l - at.x, in.h},
                             {r, top, at.x + at.w - r, in.h}};
  for (const SDL_Rect& f : frame) {
    if (f.w <= 0 || f.h <= 0) continue;
    const SDL_Rect src{f.x - at.x, f.y - at.y, f.w, f.h};
    queueCopy(t, SDL_BLENDMODE_BLEND, &src, f);
  }
}

void SceneRenderer::queueCopy(SDL_Texture* t, SDL_BlendMode blend, const SDL_Rect* source,
                              const SDL_Rect& at) {
  queueCopy(t, blend, source, toFloat(at), 0, SDL_FLIP_NONE, {255, 255, 255, 255});
}

void SceneRenderer::queueCopy(SDL_Texture* t, SDL_BlendMode blend, const SDL_Rect* source,
                              const SDL_FRect& dst, float angle, SDL_RendererFlip flip,
                              SDL_Color tint) {
  DrawCall c;
  c.kind = DrawCall::Kind::Copy;
  c.texture = t;
  c.blend = blend;
  c.whole = source == nullptr;
  if (source) c.source = *source;
  c.dst = dst;
  c.angle = angle;
  c.flip = flip;
  c.tint = tint;
  c.bounds = boundsOf(dst.x + dst.w / 2, dst.y + dst.h / 2, dst.w, dst.h, angle);
  batch_.add(c);
}

const Texture* SceneRenderer::inkedPart(const Prerendered* made, SDL_Rect& at) {
  if (!made) return nullptr;
  at = {at.x + made->ink.x, at.y + made->ink.y, made->ink.w, made->ink.h};
  return &made->texture;
}

const Texture* SceneRenderer::shapeTexture(const DrawItem& d, const Planned& how, SDL_Rect& at) {
  // Turned, it would need smoothing; an opaque rectangle in pieces is cheap as it is.
  if (how.split || d.angle != 0 || how.bounds.empty() || !prerendered_.takesShapes())
    return nullptr;
  const float reach = shapeReach(d);
  const float left = d.x - d.width / 2 - reach, top = d.y - d.height / 2 - reach;
  const float fullW = d.width + 2 * reach, fullH = d.height + 2 * reach;
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(fullW) ||
      !std::isfinite(fullH) || !std::isfinite(d.radius) || !(fullW > 0) || !(fullH > 0))
    return nullptr;
  const float x0 = std::floor(left), y0 = std::floor(top);
  probe_.emoji.clear();
  probe_.shape = static_cast<int>(d.shape);
  probe_.width = d.width;
  probe_.height = d.height;
  probe_.radius = d.radius;
  probe_.lineWidth = d.lineWidth;
  probe_.fill = packed(d.color);
  probe_.line = packed(d.line);
  probe_.offsetX = left - x0;
  probe_.offsetY = top - y0;
  probe_.flip = 0;
  const float tw = std::ceil(probe_.offsetX + fullW), th = std::ceil(probe_.offsetY + fullH);
  if (!(tw < 1e5f) || !(th < 1e5f)) return nullptr;
  at = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(tw), static_cast<int>(th)};
  const float cx = probe_.offsetX + fullW / 2, cy = probe_.offsetY + fullH / 2;
  const Prerendered* made = prerendered_.get(probe_, at.w, at.h, [&](float ox, float oy) {
    const ShapeGeometry& g =
        shapes_.get(ShapeLook{d.shape, d.width, d.height, d.radius, d.lineWidth, d.color, d.line});
    if (g.indices.empty()) return;
    vertices_.assign(g.vertices.begin(), g.vertices.end());
    for (SDL_Vertex& v : vertices_) {
      v.position.x += ox + cx;
      v.position.y += oy + cy;
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       g.indices.data(), static_cast<int>(g.indices.size()));
  });
  return inkedPart(made, at);
}

const Texture* SceneRenderer::spriteTexture(const DrawItem& d, float w, float h, SDL_Rect& at) {
  if (d.angle != 0) return nullptr;
  const float left = d.x - w / 2, top = d.y - h / 2;
  if (!std::isfinite(left) || !std::isfinite(top) || !(w > 0) || !(h > 0) || !(w < 1e5f) ||
      !(h < 1e5f))
    return nullptr;
  const float x0 = std::floor(left), y0 = std::floor(top);
  probe_.emoji.assign(emoji_);
  probe_.shape = 0;
  probe_.width = w;
  probe_.height = h;
  probe_.radius = probe_.lineWidth = 0;
  probe_.fill = probe_.line = 0;
  probe_.offsetX = left - x0;
  probe_.offsetY = top - y0;
  probe_.flip = flipOf(d);
  at = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::ceil(probe_.offsetX + w)),
        static_cast<int>(std::ceil(probe_.offsetY + h))};
  const Prerendered* made = prerendered_.get(probe_, at.w, at.h, [&](float ox, float oy) {
    // Untinted: the tint is applied when the copy is drawn, as it is to the source.
    const Texture& t = sprites_.get(emoji_);
    SDL_FRect dst{ox + probe_.offsetX, oy + probe_.offsetY, w, h};
    // Smoothed, whatever the size: the looks of a frame are drawn in one go, so every copy of a
    // source samples it as it was last set, and a copy at the source's own size on whole pixels
    // samples texel centres, the same either way.
    setScaleMode(t.get(), SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(t.get(), 255, 255, 255);
    SDL_SetTextureAlphaMod(t.get(), 255);
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
    SDL_RenderCopyExF(renderer_, t.get(), nullptr, &dst, 0, nullptr, flipOf(d));
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
  });
  return inkedPart(made, at);
}

float SceneRenderer::drawSprite(const DrawItem& d) {
  float w = 0, h = 0;
  if (!spriteSize(d, w, h)) return 0;
  float area = areaOnCanvas(d.x, d.y, w, h, d.angle);
  if (!(area > 0)) return 0;
  SDL_Rect at;
  if (const Texture* scaled = spriteTexture(d, w, h, at)) {
    queueCopy(scaled->get(), SDL_BLENDMODE_BLEND, nullptr, toFloat(at), 0, SDL_FLIP_NONE, d.color);
    return areaOnCanvas(toFloat(at));
  }
  const Texture& t = sprites_.get(emoji_);
  SDL_FRect dst{d.x - w / 2, d.y - h / 2, w, h};
  setScaling(t.get(), t.width, t.height, dst, d.angle);
  queueCopy(t.get(), SDL_BLENDMODE_BLEND, nullptr, dst, d.angle, flipOf(d), d.color);
  return area;
}

const TextKey& SceneRenderer::textKey(const DrawItem& d) {
  key_.text.assign(next_.text(d));
  key_.pixelSize = d.pixelSize;
  key_.rgba = packed(d.color);
  key_.bold = d.bold;
  key_.wrapWidth = d.wrapWidth;
  key_.align = d.align;
  return key_;
}

const TextTexture* SceneRenderer::textPlace(const DrawItem& d, SDL_FRect& at) {
  if (d.textSize == 0) return nullptr;
  const TextTexture& t = texts_.get(textKey(d));
  if (!t.texture.get()) return nullptr;
  float w = t.width * d.scaleX, h = t.height * d.scaleY;
  // Lines sit inside the rectangle as the alignment says, the block centred in height.
  float dx = 0;
  if (d.align == engine::Align::Left)
    dx = (w - d.width) / 2;
  else if (d.align == engine::Align::Right)
    dx = (d.width - w) / 2;
  if (d.width <= 0) dx = 0;
  // Only the inked part of the block is drawn: its centre lies off the block's as it does in
  // the texture, mirrored with it, then turned with it.
  float inkX = d.flipX ? t.width - t.ink.x - t.ink.w : t.ink.x;
  float inkY = d.flipY ? t.height - t.ink.y - t.ink.h : t.ink.y;
  engine::Vec2 off{dx + (inkX + t.ink.w / 2.0f) * d.scaleX - w / 2,
                   (inkY + t.ink.h / 2.0f) * d.scaleY - h / 2};
  engine::Vec2 c = rotated(off, d.angle);
  float iw = t.ink.w * d.scaleX, ih = t.ink.h * d.scaleY;
  at = {d.x + c.x - iw / 2, d.y + c.y - ih / 2, iw, ih};
  // Unturned at its own size, a text sits on whole pixels: each texel lands on one pixel, sharp,
  // and is copied with nearest sampling instead of smoothed over four.
  if (d.angle == 0 && d.scaleX == 1 && d.scaleY == 1) {
    at.x = std::round(at.x);
    at.y = std::round(at.y);
  }
  return &t;
}

float SceneRenderer::drawText(const DrawItem& d) {
  SDL_FRect dst;
  const TextTexture* text = textPlace(d, dst);
  if (!text) return 0;
  float area = areaOnCanvas(dst.x + dst.w / 2, dst.y + dst.h / 2, dst.w, dst.h, d.angle);
  if (!(area > 0)) return 0;
  const Texture& t = text->texture;
  setScaling(t.get(), t.width, t.height, dst, d.angle);
  // A negative scale mirrors text as it does a sprite (a reflection, writing seen from behind).
  queueCopy(t.get(), SDL_BLENDMODE_BLEND, nullptr, dst, d.angle, flipOf(d), {255, 255, 255, 255});
  return area;
}

float SceneRenderer::drawQuad(const DrawItem& d) {
  SDL_Vertex v[4];
  const engine::Vec2 corners[4] = {{-d.width / 2, -d.height / 2},
                                   {d.width / 2, -d.height / 2},
                                   {d.width / 2, d.height / 2},
                                   {-d.width / 2, d.height / 2}};
  for (int i = 0; i < 4; ++i) {
    engine::Vec2 r = rotated(corners[i], d.angle);
    v[i] = {{d.x + r.x, d.y + r.y}, d.color, {0, 0}};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  batch_.addGeometry(nullptr, SDL_BLENDMODE_BLEND, v, 4, idx, 6);
  return std::max(d.width * d.height, 1.0f);
}

}  // namespace platform::sdl
