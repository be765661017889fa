#pragma once
// Draws what the engine holds: the current scene, in scene order (which is drawing order, so
// later objects cover earlier ones), letterboxed into the output by the engine's camera. Per
// object, bottom to top: its shape (fill and outline, rounded corners), its emoji sprite, its
// text; an input field's text object also shows the placeholder and, while focused, the caret.
//
// Rotation (about the view axis) and scale apply to an object's own drawing; text and sprites
// are rendered once at the camera's scale and only scaled and turned when drawn, so an animated
// object renders nothing anew.

#include <SDL2/SDL_render.h>

#include <cstddef>
#include <vector>

#include "engine/math.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/outline_cache.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/sdl/text_cache.h"

namespace engine {
class Camera;
class Engine;
class Object;
}  // namespace engine
namespace platform {
class SimulatedAds;
}

namespace platform::sdl {

struct RenderStats {
  int textsRendered = 0;    // strings rendered anew in the last frame
  int spritesRendered = 0;  // emoji rendered anew in the last frame
  int objectsDrawn = 0;
  std::size_t textsCached = 0;
};

// The colours around and behind the scene.
inline constexpr SDL_Color kBarColor{27, 29, 36, 255};
inline constexpr SDL_Color kCanvasColor{246, 243, 238, 255};

class SceneRenderer {
 public:
  // `renderer` and `fonts` must outlive this object. The output size must be what the engine's
  // camera was last given (Engine::setWindowSize).
  SceneRenderer(SDL_Renderer* renderer, Fonts& fonts);

  // Draws one frame; `shake` moves the scene (not the bars) by that many pixels. The ad
  // network's cards and banners, when given, are drawn over the scene. Does not present. Call
  // from the frame loop only, between engine steps.
  void draw(engine::Engine& engine, engine::Vec2 shake = {},
            const platform::SimulatedAds* ads = nullptr);
  const RenderStats& stats() const { return stats_; }
  // Marks a finger the mouse has pinned down (window pixels, origin at the bottom left), so the
  // player sees what still holds; drawn over everything. Call after draw().
  void drawPinnedFinger(engine::Vec2 screen);

 private:
  // Where something lands in the output: pixels, y down.
  struct Placement {
    engine::Vec2 centre;
    float width = 0, height = 0;   // the rectangle, the object's scale included
    float scaleX = 1, scaleY = 1;  // the object's own world scale, unsigned
    float angle = 0;               // degrees clockwise on screen
    bool flipX = false, flipY = false;
  };
  void drawObject(engine::Engine& engine, const engine::Object& o);
  void drawShape(const engine::ImageElement& im, const Placement& p);
  void drawSprite(const engine::ImageElement& im, const Placement& p);
  void drawText(engine::Engine& engine, const engine::Object& o, const Placement& p);
  // Draws a rendered string inside p's rectangle as `align` says; returns its drawn width.
  float drawString(const TextKey& key, const Placement& p);
  void fillQuad(engine::Vec2 centre, float w, float h, float angle, SDL_Color c);
  // The ad layer (ad_layer.cpp): cards and banners in the SDK's screen coordinates.
  void drawAds(const platform::SimulatedAds& ads, const engine::Camera& camera);

  SDL_Renderer* renderer_;
  TextCache texts_;
  SpriteCache sprites_;
  RenderStats stats_;
  float scale_ = 1;
  engine::Vec2 shake_;
  int outputHeight_ = 0;
  std::vector<const engine::Object*> fieldTexts_;  // text objects of input fields, this frame
  OutlineCache outlines_;
  std::vector<SDL_Vertex> vertices_;  // reused across shapes
  std::vector<int> indices_;
};

}  // namespace platform::sdl
