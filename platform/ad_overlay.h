#pragma once
// What an ad SDK puts over the game, as a backend draws it and routes the pointer through it:
// full-screen cards (interstitials and videos) and banner strips. The SDK's operations are in
// ad_sdk.h; an SDK that draws through the game (as the simulated network does) also offers this
// overlay, and the backend draws and the engine routes only through it, so another SDK changes
// neither the renderer nor the frame dump.
//
// Coordinates ("SDK screen coordinates"): density-independent units of a density-2 portrait
// screen, origin at its top-left corner, y pointing down, as a phone's ad SDK counts them; the
// 720 x 1280 canvas is 360 x 640 of them, and a taller phone's screen is taller: the engine
// tells the overlay the screen it is on (setScreen).
//
// Threading: every call on the frame-loop thread.

#include <string>
#include <vector>

#include "platform/ad_sdk.h"

namespace platform {

inline constexpr float kAdScreenDensity = 2;  // canvas units per SDK screen unit
inline constexpr float kAdScreenWidth = 360;  // a 9:16 screen
inline constexpr float kAdScreenHeight = 640;

struct AdRect {
  float x = 0, y = 0, width = 0, height = 0;  // top-left corner and size
  bool contains(float px, float py) const {
    return px >= x && px <= x + width && py >= y && py <= y + height;
  }
  friend bool operator==(const AdRect&, const AdRect&) = default;
};

// The screen as the SDK sees it: its size, and the part clear of notches.
struct AdScreen {
  float width = kAdScreenWidth, height = kAdScreenHeight;
  AdRect safe{0, 0, kAdScreenWidth, kAdScreenHeight};
  friend bool operator==(const AdScreen&, const AdScreen&) = default;
};

// A shown interstitial or video, as the backend draws it.
struct AdCard {
  AdHandle ad;
  AdKind kind = AdKind::Interstitial;
  std::string placementId;
  AdRect rect;              // the whole screen
  AdRect closeButton;       // top-right corner; there only once the card takes input
  bool takesInput = false;  // the card listens: an SDK lets a card take no input at first
  bool closable = false;    // takes input, and a video has played its time
  float secondsLeft = 0;    // until a video can be closed
};

// A shown banner.
struct BannerStrip {
  AdHandle ad;
  std::string placementId;
  AdRect rect;
};

class AdOverlay {
 public:
  virtual ~AdOverlay() = default;

  // The screen the ads are shown on; shown banners are placed again on a new one.
  virtual void setScreen(const AdScreen& screen) = 0;

  // Once per frame, after the frame's steps: what is on screen moves on (a video plays, a card
  // comes to take input) and the SDK's queued callbacks are delivered.
  virtual void step(float dt) = 0;

  // What is on screen, bottom first, into `out`, whose memory (and its strings') a caller
  // drawing every frame keeps, so a steady screen allocates nothing.
  virtual void cards(std::vector<AdCard>& out) const = 0;
  virtual void banners(std::vector<BannerStrip>& out) const = 0;
  // The same as copies: valid until the next call into the SDK.
  std::vector<AdCard> cards() const {
    std::vector<AdCard> out;
    cards(out);
    return out;
  }
  std::vector<BannerStrip> banners() const {
    std::vector<BannerStrip> out;
    banners(out);
    return out;
  }

  // Pointer events in SDK screen coordinates. Returns true when the overlay takes the event:
  // any press while a card is shown, or a press on a banner, and the release of such a press.
  // A click on a card's close button closes it (once closable); elsewhere on a card or banner
  // it is a click on the ad. The release of a press the overlay did not take is the game's,
  // even when a card has appeared over it since.
  virtual bool pointerDown(float x, float y) = 0;
  virtual bool pointerUp(float x, float y) = 0;
};

}  // namespace platform
