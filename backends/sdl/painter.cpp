#include "backends/sdl/painter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "backends/sdl/sdl_color.h"
#include "render/occlusion.h"

namespace platform::sdl {

namespace {

using render::Box;
using render::DrawItem;
using render::PlannedItem;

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

Painter::Painter(SDL_Renderer* renderer, Fonts& fonts)
    : renderer_(renderer),
      texts_(renderer, fonts),
      sprites_(renderer, fonts),
      prerendered_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

const TextKey& Painter::textKey(const render::DrawList& list, const DrawItem& d) {
  key_.text.assign(list.text(d));
  key_.pixelSize = d.pixelSize;
  key_.rgba = render::packed(d.color);
  key_.bold = d.bold;
  key_.wrapWidth = d.wrapWidth;
  key_.align = d.align;
  return key_;
}

const std::string& Painter::emojiOf(const DrawItem& d) {
  emoji_.assign(list_->text(d));
  return emoji_;
}

render::TextBlock Painter::text(const render::DrawList& list, const DrawItem& d) {
  const TextTexture& t = texts_.get(textKey(list, d));
  return {t.width, t.height, {t.ink.x, t.ink.y, t.ink.w, t.ink.h}, t.texture.get() != nullptr};
}

bool Painter::sprite(std::string_view emoji, float& width, float& height) {
  emoji_.assign(emoji);
  const Texture& t = sprites_.get(emoji_);
  if (!t.get()) return false;
  width = static_cast<float>(t.width);
  height = static_cast<float>(t.height);
  return true;
}

void Painter::paint(const render::DrawList& list, const render::FramePlan& plan, RenderStats& stats,
                    const std::vector<render::PixelRect>* only) {
  list_ = &list;
  const render::PixelRect& k = list.canvas();
  const SDL_Rect canvas{k.x, k.y, k.w, k.h};
  canvas_ = render::boxOf(k);
  SDL_RenderSetClipRect(renderer_, nullptr);
  const int first = plan.first;
  const int count = static_cast<int>(plan.items.size());
  // What is copied from a texture of its own is made now, since making one switches the target.
  for (int i = first; i < count; ++i) {
    const DrawItem& d = plan.items[i];
    const PlannedItem& how = plan.planned[i];
    if (how.hidden) continue;
    SDL_Rect at;
    if (d.kind == DrawItem::Kind::Shape) {
      // A shape drawn directly keeps its triangles only while a frame draws it; one outside
      // the part drawn still shows, and is kept so.
      if (!shapeTexture(d, how, at) && only && !how.bounds.empty())
        shapes_.get(ShapeLook{d.shape, d.width, d.height, d.radius, d.lineWidth, toSdl(d.color),
                              toSdl(d.line)});
    } else if (d.kind == DrawItem::Kind::Sprite) {
      spriteTexture(d, how, at);
    }
  }
  prerendered_.finish();
  stats.itemsDrawn = 0;
  stats.itemsHidden = 0;
  stats.stateChanges = 0;
  double area = 0;
  if (!only) {
    if (plan.cleared) {
      const SDL_Color base = toSdl(plan.clearColor);
      SDL_SetRenderDrawColor(renderer_, base.r, base.g, base.b, 255);
      SDL_RenderClear(renderer_);
      area += plan.clearShown;
    }
    area += paintItems(plan, stats);
  } else {
    SDL_Rect part;
    limit_ = &part;
    for (const render::PixelRect& r : *only) {
      part = {r.x, r.y, r.w, r.h};
      limitBox_ = render::boxOf(r);
      if (plan.cleared) {
        // A clear ignores the cut, so the part is filled in its colour instead.
        const SDL_Color base = toSdl(plan.clearColor);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, base.r, base.g, base.b, 255);
        SDL_RenderFillRect(renderer_, &part);
        area += limitBox_.intersected(canvas_).area();
      }
      area += paintItems(plan, stats);
    }
    limit_ = nullptr;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  double canvasArea = static_cast<double>(canvas.w) * canvas.h;
  stats.overdraw = canvasArea > 0 ? area / canvasArea : 0;

  texts_.endFrame();
  sprites_.endFrame();
  shapes_.endFrame();
  prerendered_.endFrame();
  stats.prerendered = prerendered_.madeLastFrame();
  stats.textsRendered = texts_.renderedLastFrame();
  stats.spritesRendered = sprites_.renderedLastFrame();
  stats.textsCached = texts_.size();
  list_ = nullptr;
}

double Painter::paintItems(const render::FramePlan& plan, RenderStats& stats) {
  const render::DrawList& list = *list_;
  const render::PixelRect& k = list.canvas();
  const SDL_Rect canvas{k.x, k.y, k.w, k.h};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  clipTo(&canvas);
  render::PixelRect clip = k;  // what the drawing is cut to, till an item needs another
  const int first = plan.first;
  const int count = static_cast<int>(plan.items.size());
  stats.itemsHidden += first;
  double area = 0;
  for (int i = first; i < count; ++i) {
    if (i == plan.clipped) {
      stats.stateChanges += batch_.send(renderer_);
      clipTo(nullptr);
    }
    const DrawItem& d = plan.items[i];
    const PlannedItem& how = plan.planned[i];
    if (how.hidden) {
      ++stats.itemsHidden;
      continue;
    }
    if (i < plan.clipped && !(list.clipOf(d) == clip)) {
      stats.stateChanges += batch_.send(renderer_);
      clip = list.clipOf(d);
      const SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
      clipTo(&r);
    }
    if (i == plan.clearedItem) {  // drawn by the clear
      ++stats.itemsDrawn;
      continue;
    }
    // Outside the part drawn: its pixels there are the frame before's, and the same.
    if (limit_ && (clippedAway_ || !how.bounds.overlaps(limitBox_))) continue;
    float drawn = 0;
    switch (d.kind) {
      case DrawItem::Kind::Shape:
        drawn = drawShape(d, plan, how);
        break;
      case DrawItem::Kind::Sprite:
        drawn = drawSprite(d, how);
        break;
      case DrawItem::Kind::Text:
        drawn = drawText(d, how);
        break;
      case DrawItem::Kind::Quad:
        drawn = drawQuad(d);
        break;
    }
    if (drawn > 0) {
      ++stats.itemsDrawn;
      area += drawn;
    } else {
      ++stats.itemsHidden;
    }
  }
  stats.stateChanges += batch_.send(renderer_);
  return area;
}

void Painter::clipTo(const SDL_Rect* r) {
  clippedAway_ = false;
  if (!limit_) {
    SDL_RenderSetClipRect(renderer_, r);
    return;
  }
  SDL_Rect cut = *limit_;
  if (r && SDL_IntersectRect(r, limit_, &cut) != SDL_TRUE) {
    clippedAway_ = true;
    cut = {limit_->x, limit_->y, 0, 0};
  }
  SDL_RenderSetClipRect(renderer_, &cut);
}

float Painter::drawPieces(const render::FramePlan& plan, const PlannedItem& how, SDL_Color color) {
  if (how.piecesBegin >= how.piecesEnd) return 0;
  pieceVertices_.clear();
  pieceIndices_.clear();
  float area = 0;
  for (int i = how.piecesBegin; i < how.piecesEnd; ++i) {
    const Box& p = plan.pieces[i];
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

float Painter::drawShape(const DrawItem& d, const render::FramePlan& plan, const PlannedItem& how) {
  const Box& bounds = how.bounds;
  if (bounds.empty()) return 0;  // wholly off the canvas
  SDL_Rect at;
  if (const Texture* t = shapeTexture(d, how, at)) {
    const Box fill = render::fillOnlyBox(d);
    const SDL_Color color = toSdl(d.color);
    if (fill.empty())
      drawCopy(t->get(), at, render::opaqueBox(d), nullptr);
    else
      drawCopy(t->get(), at, fill, &color);
    return std::max(areaOnCanvas(toFloat(at)), 1.0f);
  }
  ShapeLook look{d.shape, d.width, d.height, d.radius, d.lineWidth, toSdl(d.color), toSdl(d.line)};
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
  float reach = render::shapeReach(d);
  float whole =
      render::boundsOf(d.x, d.y, d.width + 2 * reach, d.height + 2 * reach, d.angle).area();
  float share = whole > 0 ? std::min(1.0f, bounds.area() / whole) : 1;
  const int all = static_cast<int>(g.indices.size()), vertices = static_cast<int>(vertices_.size());
  int first = 0;
  float area = 0;
  if (how.split) {
    // The inside only where nothing opaque comes over it; then the feathered edge.
    area += drawPieces(plan, how, toSdl(d.color));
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

void Painter::drawCopy(SDL_Texture* t, const SDL_Rect& at, const Box& opaque,
                       const SDL_Color* fill) {
  const Box inside = render::pixelBox(opaque);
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

void Painter::queueCopy(SDL_Texture* t, SDL_BlendMode blend, const SDL_Rect* source,
                        const SDL_Rect& at) {
  queueCopy(t, blend, source, toFloat(at), 0, SDL_FLIP_NONE, {255, 255, 255, 255});
}

void Painter::queueCopy(SDL_Texture* t, SDL_BlendMode blend, const SDL_Rect* source,
                        const SDL_FRect& dst, float angle, SDL_RendererFlip flip, SDL_Color tint) {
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
  c.bounds = render::boundsOf(dst.x + dst.w / 2, dst.y + dst.h / 2, dst.w, dst.h, angle);
  batch_.add(c);
}

const Texture* Painter::inkedPart(const Prerendered* made, SDL_Rect& at) {
  if (!made) return nullptr;
  at = {at.x + made->ink.x, at.y + made->ink.y, made->ink.w, made->ink.h};
  return &made->texture;
}

const Texture* Painter::shapeTexture(const DrawItem& d, const PlannedItem& how, SDL_Rect& at) {
  // Turned, it would need smoothing; an opaque rectangle in pieces is cheap as it is.
  if (how.split || d.angle != 0 || how.bounds.empty() || !prerendered_.takesShapes())
    return nullptr;
  const float reach = render::shapeReach(d);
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
  probe_.fill = render::packed(d.color);
  probe_.line = render::packed(d.line);
  probe_.offsetX = left - x0;
  probe_.offsetY = top - y0;
  probe_.flip = 0;
  const float tw = std::ceil(probe_.offsetX + fullW), th = std::ceil(probe_.offsetY + fullH);
  if (!(tw < 1e5f) || !(th < 1e5f)) return nullptr;
  at = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(tw), static_cast<int>(th)};
  const float cx = probe_.offsetX + fullW / 2, cy = probe_.offsetY + fullH / 2;
  const Prerendered* made = prerendered_.get(probe_, at.w, at.h, [&](float ox, float oy) {
    const ShapeGeometry& g = shapes_.get(ShapeLook{d.shape, d.width, d.height, d.radius,
                                                   d.lineWidth, toSdl(d.color), toSdl(d.line)});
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

const Texture* Painter::spriteTexture(const DrawItem& d, const PlannedItem& how, SDL_Rect& at) {
  const float w = how.place.w, h = how.place.h;
  if (d.angle != 0) return nullptr;
  const float left = d.x - w / 2, top = d.y - h / 2;
  if (!std::isfinite(left) || !std::isfinite(top) || !(w > 0) || !(h > 0) || !(w < 1e5f) ||
      !(h < 1e5f))
    return nullptr;
  const float x0 = std::floor(left), y0 = std::floor(top);
  probe_.emoji.assign(emojiOf(d));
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

float Painter::drawSprite(const DrawItem& d, const PlannedItem& how) {
  const Texture& t = sprites_.get(emojiOf(d));
  if (!t.get()) return 0;
  const float w = how.place.w, h = how.place.h;
  float area = areaOnCanvas(d.x, d.y, w, h, d.angle);
  if (!(area > 0)) return 0;
  SDL_Rect at;
  if (const Texture* scaled = spriteTexture(d, how, at)) {
    queueCopy(scaled->get(), SDL_BLENDMODE_BLEND, nullptr, toFloat(at), 0, SDL_FLIP_NONE,
              toSdl(d.color));
    return areaOnCanvas(toFloat(at));
  }
  SDL_FRect dst{d.x - w / 2, d.y - h / 2, w, h};
  setScaling(t.get(), t.width, t.height, dst, d.angle);
  queueCopy(t.get(), SDL_BLENDMODE_BLEND, nullptr, dst, d.angle, flipOf(d), toSdl(d.color));
  return area;
}

float Painter::drawText(const DrawItem& d, const PlannedItem& how) {
  if (!how.block.inked) return 0;
  const render::Rect& p = how.place;
  SDL_FRect dst{p.x, p.y, p.w, p.h};
  float area = areaOnCanvas(dst.x + dst.w / 2, dst.y + dst.h / 2, dst.w, dst.h, d.angle);
  if (!(area > 0)) return 0;
  const Texture& t = texts_.get(textKey(*list_, d)).texture;
  if (!t.get()) return 0;
  setScaling(t.get(), t.width, t.height, dst, d.angle);
  // A negative scale mirrors text as it does a sprite (a reflection, writing seen from behind).
  queueCopy(t.get(), SDL_BLENDMODE_BLEND, nullptr, dst, d.angle, flipOf(d), {255, 255, 255, 255});
  return area;
}

float Painter::drawQuad(const DrawItem& d) {
  SDL_Vertex v[4];
  const float hw = d.width / 2, hh = d.height / 2;
  const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  float c = 1, s = 0;
  if (d.angle != 0) {
    float t = d.angle * std::numbers::pi_v<float> / 180;
    c = std::cos(t);
    s = std::sin(t);
  }
  const SDL_Color color = toSdl(d.color);
  for (int i = 0; i < 4; ++i) {
    float x = corners[i][0], y = corners[i][1];
    if (d.angle != 0) {
      float rx = x * c - y * s, ry = x * s + y * c;
      x = rx;
      y = ry;
    }
    v[i] = {{d.x + x, d.y + y}, color, {0, 0}};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  batch_.addGeometry(nullptr, SDL_BLENDMODE_BLEND, v, 4, idx, 6);
  return std::max(d.width * d.height, 1.0f);
}

float Painter::areaOnCanvas(const SDL_FRect& r) const {
  return areaOnCanvas(r.x + r.w / 2, r.y + r.h / 2, r.w, r.h, 0);
}

float Painter::areaOnCanvas(float cx, float cy, float w, float h, float angle) const {
  return render::boundsOf(cx, cy, w, h, angle).intersected(canvas_).area();
}

}  // namespace platform::sdl
