#include "backends/sdl/draw_batch.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// How far back a call looks for a run in its state: far enough for a screen of like items
// (a page of level buttons), near enough that a frame of many items stays cheap to order.
constexpr int kLookBack = 48;

}  // namespace

void DrawBatch::add(DrawCall c) {
  c.bounds = {std::floor(c.bounds.left) - 1, std::floor(c.bounds.top) - 1,
              std::ceil(c.bounds.right) + 1, std::ceil(c.bounds.bottom) + 1};
  calls_.push_back(c);
}

void DrawBatch::addGeometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices,
                            int vertexCount, const int* indices, int indexCount) {
  if (vertexCount <= 0 || indexCount <= 0) return;
  DrawCall c;
  c.kind = DrawCall::Kind::Geometry;
  c.texture = texture;
  c.blend = blend;
  c.firstVertex = static_cast<int>(vertices_.size());
  c.vertexCount = vertexCount;
  c.firstIndex = static_cast<int>(indices_.size());
  c.indexCount = indexCount;
  render::Box b{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x,
                vertices[0].position.y};
  for (int i = 0; i < vertexCount; ++i) {
    const SDL_FPoint p = vertices[i].position;
    b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x),
         std::max(b.bottom, p.y)};
  }
  c.bounds = b;
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  indices_.insert(indices_.end(), indices, indices + indexCount);
  add(c);
}

const std::vector<int>& DrawBatch::order() {
  runs_.clear();
  next_.assign(calls_.size(), -1);
  order_.clear();
  for (int i = 0; i < static_cast<int>(calls_.size()); ++i) {
    const DrawCall& c = calls_[i];
    int join = -1;
    const int stop = std::max(0, static_cast<int>(runs_.size()) - kLookBack);
    for (int r = static_cast<int>(runs_.size()) - 1; r >= stop; --r) {
      const Run& run = runs_[r];
      if (calls_[run.first].sameState(c)) {
        join = r;
        break;
      }
      // Moving past a run in another state is safe only if none of its calls shares a pixel.
      bool overlaps = false;
      if (run.bounds.overlaps(c.bounds))
        for (int k = run.first; k >= 0 && !overlaps; k = next_[k])
          overlaps = calls_[k].bounds.overlaps(c.bounds);
      if (overlaps) break;
    }
    if (join < 0) {
      runs_.push_back({i, i, c.bounds});
      continue;
    }
    Run& run = runs_[join];
    next_[run.last] = i;
    run.last = i;
    run.bounds = {std::min(run.bounds.left, c.bounds.left), std::min(run.bounds.top, c.bounds.top),
                  std::max(run.bounds.right, c.bounds.right),
                  std::max(run.bounds.bottom, c.bounds.bottom)};
  }
  for (const Run& run : runs_)
    for (int k = run.first; k >= 0; k = next_[k]) order_.push_back(k);
  return order_;
}

int DrawBatch::send(SDL_Renderer* renderer) {
  order();
  const int runs = static_cast<int>(runs_.size());
  for (int i : order_) {
    const DrawCall& c = calls_[i];
    switch (c.kind) {
      case DrawCall::Kind::Copy:
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_SetTextureColorMod(c.texture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(c.texture, c.tint.a);
        // Unturned and unmirrored, a plain copy: a turned one moves the renderer's transform.
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
          SDL_RenderCopyF(renderer, c.texture, c.whole ? nullptr : &c.source, &c.dst);
        else
          SDL_RenderCopyExF(renderer, c.texture, c.whole ? nullptr : &c.source, &c.dst, c.angle,
                            nullptr, c.flip);
        break;
      case DrawCall::Kind::Fill:
        SDL_SetRenderDrawBlendMode(renderer, c.blend);
        SDL_SetRenderDrawColor(renderer, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
        SDL_RenderFillRectF(renderer, &c.dst);
        break;
      case DrawCall::Kind::Geometry:
        if (c.texture)
          SDL_SetTextureBlendMode(c.texture, c.blend);
        else
          SDL_SetRenderDrawBlendMode(renderer, c.blend);
        SDL_RenderGeometry(renderer, c.texture, vertices_.data() + c.firstVertex, c.vertexCount,
                           indices_.data() + c.firstIndex, c.indexCount);
        break;
    }
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  clear();
  return runs;
}

}  // namespace platform::sdl
