#pragma once
// The simulated ad network that the desktop build and the tests ship behind the AdSdk and
// AdOverlay interfaces. It behaves as its settings say: loads fill always, never, or at a rate
// drawn from a seeded sequence; a load takes a set number of frames; a failed load reports a set
// error text; a loaded ad reports itself valid or not.
//
// A shown interstitial or video is a full-screen card with a close button, and a shown banner is
// a strip at its place; cards() and banners() list them so a backend can draw them, and
// pointerDown()/pointerUp() let the cards take the clicks over them. A video logs its impression
// when it starts and can be closed once it has played for the set time.
//
// A card never takes a tap meant for the game: for its first kCardInputDelay seconds it takes
// no input (presses over it do nothing, and it has no close button yet), and a press that began
// before the card appeared, or while it took no input, is never delivered to it.
//
// Every callback is queued and delivered by step(), which the frame loop calls once per frame
// (ads/ad_network.h installs it in an engine). A callback is dropped when its ad has been
// disposed or the object the ad was registered with is gone.
//
// Places are in SDK screen coordinates (ad_overlay.h), on the screen setScreen gives. A banner
// is always kept wholly on the screen's safe area (clear of a notch or a home indicator): a
// place that would put part of it off an edge is moved in to that edge. Banners shown at the
// top or the bottom are centred across and stay at that edge when the screen changes, as a
// phone's SDK keeps them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ad_overlay.h"
#include "platform/ad_sdk.h"

namespace platform {

// How long a newly shown card takes no input; long enough that a tap aimed at the game as the
// card appears lands before the card listens.
inline constexpr float kCardInputDelay = 0.8f;

struct SimulatedAdsConfig {
  enum class Fill { Always, Never, Rate };
  Fill fill = Fill::Always;
  double fillRate = 1;         // with Fill::Rate: the share of loads that fill, 0 to 1
  std::uint32_t seed = 1;      // with Fill::Rate: one seed, one sequence of fills
  int framesUntilLoaded = 30;  // steps from load() to its outcome; 0 counts as 1
  std::string errorText = "No fill";
  bool valid = true;       // what isValid() reports for a loaded ad
  float videoSeconds = 5;  // a video can be closed after playing this long
};

class SimulatedAds : public AdSdk, public AdOverlay {
 public:
  enum class State { Created, Loading, Loaded, Failed, Showing, Finished };

  explicit SimulatedAds(SimulatedAdsConfig config = {});

  // New behaviour from now on; the fill sequence starts again from the seed.
  void configure(SimulatedAdsConfig config);

  // The screen the ads are shown on; shown banners are placed again on a new one.
  void setScreen(const AdScreen& screen) override;
  const AdScreen& screen() const { return screen_; }

  void initialize() override {}  // the simulated network needs no set-up
  AdHandle createInterstitial(const std::string& placementId) override;
  AdHandle createRewardedVideo(const std::string& placementId) override;
  AdHandle createBanner(const std::string& placementId, BannerSize size) override;
  void registerWith(AdHandle ad, AdOwner owner) override;
  void setCallbacks(AdHandle ad, AdCallbacks callbacks) override;
  void load(AdHandle ad) override;
  bool isValid(AdHandle ad) const override;
  bool show(AdHandle ad) override;
  bool showBannerAtTop(AdHandle ad) override;
  bool showBannerAtBottom(AdHandle ad) override;
  bool showBannerAt(AdHandle ad, float x, float y) override;
  void dispose(AdHandle ad) override;
  bool coversGame() const override;

  // The overlay (ad_overlay.h). A step makes loads progress and videos play, then delivers the
  // callbacks queued before it, in order; callbacks queued by those callbacks wait for the next
  // step. A press on a card that does not take input yet is held and does nothing, released
  // early or late.
  void step(float dt) override;
  using AdOverlay::banners;
  using AdOverlay::cards;
  void cards(std::vector<AdCard>& out) const override;
  void banners(std::vector<BannerStrip>& out) const override;
  bool pointerDown(float x, float y) override;
  bool pointerUp(float x, float y) override;

  // What the player or the device does to a shown ad, also reachable without coordinates.
  bool close(AdHandle ad);            // the close button; false while not closable
  bool click(AdHandle ad);            // a click on the ad
  bool destroyActivity(AdHandle ad);  // the system takes the ad's screen away without a close

  // For tests and diagnostics.
  std::optional<State> state(AdHandle ad) const;
  int liveCount() const { return static_cast<int>(ads_.size()); }  // created, not disposed
  int createdCount(AdKind kind) const { return created_[index(kind)]; }
  int shownCount(AdKind kind) const { return shown_[index(kind)]; }

 private:
  enum class Event {
    Loaded,
    Failed,
    Impression,
    Clicked,
    RewardValidated,
    RewardNotValidated,
    Closed,
    ActivityDestroyed
  };
  struct Ad {
    AdKind kind;
    std::string placementId;
    BannerSize size = BannerSize::Height50;
    State state = State::Created;
    AdOwner owner;
    bool registered = false;
    AdCallbacks callbacks;
    int framesLeft = 0;
    bool valid = true;
    double playedSeconds = 0;
    double shownSeconds = 0;  // cards: time on screen, for the input delay
    bool rewardDecided = false;
    bool impressionLogged = false;
    AdRect place;  // banners: where the strip stands once shown
    enum class Spot { At, Top, Bottom } spot = Spot::At;  // how it was asked to stand there
    float askedX = 0, askedY = 0;                         // with Spot::At
    std::uint64_t shownAt = 0;
  };
  struct Pending {
    AdHandle ad;
    Event event;
    std::string error;
  };
  struct Press {
    AdHandle ad;
    bool onClose = false;
    bool inert = false;  // began on a card that took no input yet: never an ad event
  };

  static int index(AdKind kind) { return static_cast<int>(kind); }
  AdHandle create(AdKind kind, const std::string& placementId, BannerSize size);
  Ad* find(AdHandle ad);
  const Ad* find(AdHandle ad) const;
  bool fills();
  void queue(AdHandle ad, Event event, std::string error = {});
  void deliver(const Pending& p);
  bool placeBanner(AdHandle ad, Ad::Spot spot, float x, float y);
  void place(Ad& ad) const;
  AdCard cardOf(AdHandle handle, const Ad& ad) const;
  const Ad* topCard(AdHandle* handle) const;
  template <class Pick, class Put>
  std::size_t inShownOrder(Pick pick, Put put) const;

  SimulatedAdsConfig config_;
  AdScreen screen_;
  std::mt19937 rng_;
  std::map<std::uint64_t, Ad> ads_;
  std::uint64_t nextId_ = 1;
  std::uint64_t showCounter_ = 0;
  std::vector<Pending> queue_;
  std::optional<Press> press_;
  int created_[3] = {0, 0, 0};
  int shown_[3] = {0, 0, 0};
};

}  // namespace platform
