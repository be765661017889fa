#pragma once
// A frame's draw calls, sent in an order that changes the renderer's state as seldom as it can.
// A software rasteriser pays for every change of texture or blending (tens of microseconds, as
// much as a few thousand pixels), where calls in one state cost it next to nothing: so a call
// moves back to join the last run of calls in its state, past calls that touch none of its pixels.
// Calls that do overlap keep their order, so what shows is what drawing them in turn would give.

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <vector>

#include "render/occlusion.h"

namespace platform::sdl {

struct DrawCall {
  enum class Kind : std::uint8_t { Copy, Fill, Geometry };
  Kind kind = Kind::Fill;
  SDL_Texture* texture = nullptr;  // what a copy or geometry samples; null for plain colour
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  render::Box bounds;  // every output pixel it may touch
  // Copy: from `source` (all of the texture when `whole`) to `dst`, turned and mirrored, tinted.
  SDL_Rect source{0, 0, 0, 0};
  bool whole = true;
  SDL_FRect dst{0, 0, 0, 0};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color tint{255, 255, 255, 255};
  // Fill: `dst` in `tint`. Geometry: its range of the batch's vertices and indices.
  int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;

  bool sameState(const DrawCall& o) const { return texture == o.texture && blend == o.blend; }
};

class DrawBatch {
 public:
  void clear() {
    calls_.clear();
    vertices_.clear();
    indices_.clear();
  }
  // Appends `call`, its bounds grown to whole pixels and one more: smoothing and edges reach a
  // little past them.
  void add(DrawCall call);
  // Geometry's vertices and indices, the indices counted from the call's first vertex.
  void addGeometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices,
                   int vertexCount, const int* indices, int indexCount);

  // The calls' indices in the order to send them.
  const std::vector<int>& order();
  // Sends every call, in that order, and empties the batch. Returns how many runs of one state
  // it sent.
  int send(SDL_Renderer* renderer);

 private:
  struct Run {
    int first = 0;  // the run's first call in runCalls_ order, linked through next_
    int last = 0;
    render::Box bounds;  // of all its calls
  };
  std::vector<DrawCall> calls_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Run> runs_;
  std::vector<int> next_;  // the call after each in its run, or -1
  std::vector<int> order_;
};

}  // namespace platform::sdl
