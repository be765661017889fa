#include "platform/simulated_ads.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr float kCloseSize = 44;
constexpr float kCloseMargin = 12;

float bannerHeight(BannerSize size) {
  switch (size) {
    case BannerSize::Height50:
      return 50;
    case BannerSize::Height90:
      return 90;
    case BannerSize::Rectangle250:
      return 250;
  }
  return 50;
}

// The two strip sizes span a 9:16 screen's width; the rectangle is 300 wide.
float bannerWidth(BannerSize size) {
  return size == BannerSize::Rectangle250 ? 300 : kAdScreenWidth;
}

// Kept off the edges where it fits; where it cannot, from the low edge.
float within(float v, float low, float room, float size) {
  return std::max(low, std::min(v, low + room - size));
}

}  // namespace

SimulatedAds::SimulatedAds(SimulatedAdsConfig config) {
  configure(std::move(config));
}

void SimulatedAds::configure(SimulatedAdsConfig config) {
  config_ = std::move(config);
  // Reseeding restarts the sequence of fill draws. Existing ads stay, and those still loading or
  // playing are judged by the new settings.
  rng_.seed(config_.seed);
}

AdHandle SimulatedAds::create(AdKind kind, const std::string& placementId, BannerSize size) {
  // Ids count up and are not handed out again, so a handle kept after dispose() finds nothing
  // instead of another ad.
  AdHandle handle{nextId_++};
  Ad ad;
  ad.kind = kind;
  ad.placementId = placementId;
  ad.size = size;
  ads_.emplace(handle.id, std::move(ad));
  ++created_[index(kind)];
  return handle;
}

AdHandle SimulatedAds::createInterstitial(const std::string& placementId) {
  return create(AdKind::Interstitial, placementId, BannerSize::Height50);
}

AdHandle SimulatedAds::createRewardedVideo(const std::string& placementId) {
  return create(AdKind::RewardedVideo, placementId, BannerSize::Height50);
}

AdHandle SimulatedAds::createBanner(const std::string& placementId, BannerSize size) {
  return create(AdKind::Banner, placementId, size);
}

SimulatedAds::Ad* SimulatedAds::find(AdHandle ad) {
  auto it = ads_.find(ad.id);
  return it == ads_.end() ? nullptr : &it->second;
}

const SimulatedAds::Ad* SimulatedAds::find(AdHandle ad) const {
  auto it = ads_.find(ad.id);
  return it == ads_.end() ? nullptr : &it->second;
}

void SimulatedAds::registerWith(AdHandle handle, AdOwner owner) {
  if (auto* ad = find(handle)) {
    ad->owner = std::move(owner);
    ad->registered = true;
  }
}

void SimulatedAds::setCallbacks(AdHandle handle, AdCallbacks callbacks) {
  if (auto* ad = find(handle)) ad->callbacks = std::move(callbacks);
}

void SimulatedAds::load(AdHandle handle) {
  auto* ad = find(handle);
  // An ad on screen cannot be reloaded; in any other state loading starts over, even if it was
  // already loaded.
  if (!ad || ad->state == State::Showing) return;
  ad->state = State::Loading;
  // At least one frame, so the result comes from a step(): 3 is decided in the third step from
  // now, 0 in the next one.
  ad->framesLeft = std::max(config_.framesUntilLoaded, 1);
}

bool SimulatedAds::isValid(AdHandle handle) const {
  const auto* ad = find(handle);
  return ad && (ad->state == State::Loaded || ad->state == State::Showing) && ad->valid;
}

bool SimulatedAds::fills() {
  switch (config_.fill) {
    case SimulatedAdsConfig::Fill::Always:
      return true;
    case SimulatedAdsConfig::Fill::Never:
      return false;
    case SimulatedAdsConfig::Fill::Rate:
      // A draw from the generator itself: the same seed gives the same fills everywhere.
      return static_cast<double>(rng_()) < config_.fillRate * 4294967296.0;
  }
  return false;
}

bool SimulatedAds::show(AdHandle handle) {
  auto* ad = find(handle);
  // Banners go through placeBanner(). A card needs a finished load, so a second show() while it is
  // up returns false and counts nothing.
  if (!ad || ad->kind == AdKind::Banner || ad->state != State::Loaded) return false;
  ad->state = State::Showing;
  ad->shownAt = ++showCounter_;
  ad->playedSeconds = 0;
  ad->shownSeconds = 0;
  ++shown_[index(ad->kind)];
  queue(handle, Event::Impression);
  return true;
}

void SimulatedAds::setScreen(const AdScreen& screen) {
  if (screen == screen_) return;
  screen_ = screen;
  for (auto& [id, ad] : ads_)
    if (ad.kind == AdKind::Banner && ad.state == State::Showing) place(ad);
}

void SimulatedAds::place(Ad& ad) const {
  float w = bannerWidth(ad.size), h = bannerHeight(ad.size);
  const AdRect& safe = screen_.safe;
  float x = ad.askedX, y = ad.askedY;
  if (ad.spot != Ad::Spot::At) x = safe.x + (safe.width - w) / 2;
  if (ad.spot == Ad::Spot::Top) y = safe.y;
  if (ad.spot == Ad::Spot::Bottom) y = safe.y + safe.height - h;
  // As a phone's SDK does: a banner never hangs off the screen, nor under its notch.
  ad.place = {within(x, safe.x, safe.width, w), within(y, safe.y, safe.height, h), w, h};
}

bool SimulatedAds::placeBanner(AdHandle handle, Ad::Spot spot, float x, float y) {
  auto* ad = find(handle);
  if (!ad || ad->kind != AdKind::Banner) return false;
  if (ad->state != State::Loaded && ad->state != State::Showing) return false;
  ad->spot = spot;
  ad->askedX = x;
  ad->askedY = y;
  place(*ad);
  if (ad->state == State::Loaded) {
    ad->state = State::Showing;
    ad->shownAt = ++showCounter_;
    ++shown_[index(ad->kind)];
  }
  if (!ad->impressionLogged) {
    ad->impressionLogged = true;
    queue(handle, Event::Impression);
  }
  return true;
}

bool SimulatedAds::showBannerAtTop(AdHandle ad) {
  return placeBanner(ad, Ad::Spot::Top, 0, 0);
}

bool SimulatedAds::showBannerAtBottom(AdHandle ad) {
  return placeBanner(ad, Ad::Spot::Bottom, 0, 0);
}

bool SimulatedAds::showBannerAt(AdHandle ad, float x, float y) {
  return placeBanner(ad, Ad::Spot::At, x, y);
}

void SimulatedAds::dispose(AdHandle handle) {
  ads_.erase(handle.id);
  // A press held on this ad is forgotten with it, so the release that follows is not reported as
  // taken.
  if (press_ && press_->ad == handle) press_.reset();
}

bool SimulatedAds::coversGame() const {
  AdHandle handle;
  return topCard(&handle) != nullptr;
}

void SimulatedAds::queue(AdHandle ad, Event event, std::string error) {
  queue_.push_back({ad, event, std::move(error)});
}

void SimulatedAds::step(float dt) {
  // No callback runs inside this loop, so `ads_` cannot change while it is walked.
  for (auto& [id, ad] : ads_) {
    AdHandle handle{id};
    // The countdown sits behind the state test, so only loading ads lose a frame.
    if (ad.state == State::Loading && --ad.framesLeft <= 0) {
      if (fills()) {
        ad.state = State::Loaded;
        ad.valid = config_.valid;
        queue(handle, Event::Loaded);
      } else {
        ad.state = State::Failed;
        queue(handle, Event::Failed, config_.errorText);
      }
    } else if (ad.state == State::Showing && ad.kind != AdKind::Banner) {
      ad.shownSeconds += dt;
      if (ad.kind != AdKind::RewardedVideo) continue;
      ad.playedSeconds += dt;
      // The reward falls in the first step whose total reaches the length: with 15 seconds and
      // steps of 0.5, the 30th. The flag keeps later steps from queueing it again.
      if (!ad.rewardDecided && ad.playedSeconds >= config_.videoSeconds) {
        ad.rewardDecided = true;
        queue(handle, Event::RewardValidated);
      }
    }
  }
  std::vector<Pending> due;
  // The queue is emptied before delivery, because callbacks may queue more, for example by showing
  // an ad from its loaded callback. Those events wait for the next step.
  due.swap(queue_);
  for (const auto& p : due) deliver(p);
}

void SimulatedAds::deliver(const Pending& p) {
  // Looked up for each event, since an earlier callback in the same step may have disposed the ad.
  const Ad* ad = find(p.ad);
  // Delivery goes through the registered object: without one, or once it is gone, nothing runs.
  if (!ad || !ad->registered || ad->owner.expired()) return;
  const AdCallbacks& c = ad->callbacks;
  // A copy: the callback may dispose its own ad, and with it the callbacks.
  std::function<void()> call;
  switch (p.event) {
    case Event::Loaded:
      call = c.loaded;
      break;
    case Event::Failed:
      if (c.failedToLoad) {
        // Copied for the same reason as `call`; the error text belongs to step()'s own list and
        // outlasts the ad.
        auto failed = c.failedToLoad;
        failed(p.error);
      }
      return;
    case Event::Impression:
      call = c.impression;
      break;
    case Event::Clicked:
      call = c.clicked;
      break;
    case Event::RewardValidated:
      call = c.rewardValidated;
      break;
    case Event::RewardNotValidated:
      call = c.rewardNotValidated;
      break;
    case Event::Closed:
      call = c.closed;
      break;
    case Event::ActivityDestroyed:
      call = c.activityDestroyed;
      break;
  }
  if (call) call();
}

std::optional<SimulatedAds::State> SimulatedAds::state(AdHandle handle) const {
  const auto* ad = find(handle);
  if (!ad) return std::nullopt;
  return ad->state;
}

AdCard SimulatedAds::cardOf(AdHandle handle, const Ad& ad) const {
  AdCard card;
  card.ad = handle;
  card.kind = ad.kind;
  card.placementId = ad.placementId;
  card.rect = {0, 0, screen_.width, screen_.height};
  const AdRect& safe = screen_.safe;
  card.closeButton = {safe.x + safe.width - kCloseMargin - kCloseSize, safe.y + kCloseMargin,
                      kCloseSize, kCloseSize};
  card.takesInput = ad.shownSeconds >= kCardInputDelay;
  card.closable = card.takesInput;
  if (ad.kind == AdKind::RewardedVideo) {
    float left = config_.videoSeconds - static_cast<float>(ad.playedSeconds);
    card.secondsLeft = std::max(left, 0.0f);
    card.closable = card.takesInput && (ad.rewardDecided || card.secondsLeft <= 0);
  }
  return card;
}

// Calls `put(index, id, ad)` for each ad that `pick` takes, in the order they were shown (ties
// by id), and returns how many there were. No list of its own: there are only ever a few.
template <class Pick, class Put>
std::size_t SimulatedAds::inShownOrder(Pick pick, Put put) const {
  std::size_t n = 0;
  // Each pass picks the smallest key above the last one put. Keys (5,1), (2,7) and (9,3) come out
  // as ids 7, 1, 3, and a fourth pass finds none and returns 3. The test for n == 0 lets the first
  // pass accept any key.
  std::pair<std::uint64_t, std::uint64_t> after{0, 0};
  while (true) {
    const Ad* next = nullptr;
    std::pair<std::uint64_t, std::uint64_t> at{0, 0};
    for (const auto& [id, ad] : ads_) {
      if (!pick(ad)) continue;
      std::pair<std::uint64_t, std::uint64_t> key{ad.shownAt, id};
      if ((n == 0 || key > after) && (!next || key < at)) {
        next = &ad;
        at = key;
      }
    }
    if (!next) return n;
    put(n++, at.second, *next);
    after = at;
  }
}

void SimulatedAds::cards(std::vector<AdCard>& out) const {
  auto pick = [](const Ad& ad) { return ad.kind != AdKind::Banner && ad.state == State::Showing; };
  // The first walk only counts, so `out` can be sized before the second fills it by index. Both
  // need the same `pick`.
  std::size_t n = inShownOrder(pick, [](std::size_t, std::uint64_t, const Ad&) {});
  out.resize(n);
  inShownOrder(pick, [&](std::size_t i, std::uint64_t id, const Ad& ad) {
    out[i] = cardOf(AdHandle{id}, ad);
  });
}

void SimulatedAds::banners(std::vector<BannerStrip>& out) const {
  auto pick = [](const Ad& ad) { return ad.kind == AdKind::Banner && ad.state == State::Showing; };
  std::size_t n = inShownOrder(pick, [](std::size_t, std::uint64_t, const Ad&) {});
  // Resizing keeps the strips already there, so a caller that passes the same vector each time
  // reuses their memory.
  out.resize(n);
  inShownOrder(pick, [&](std::size_t i, std::uint64_t id, const Ad& ad) {
    BannerStrip& b = out[i];
    b.ad = AdHandle{id};
    b.placementId = ad.placementId;  // into the string's own memory
    b.rect = ad.place;
  });
}

const SimulatedAds::Ad* SimulatedAds::topCard(AdHandle* handle) const {
  const Ad* top = nullptr;
  for (const auto& [id, ad] : ads_) {
    if (ad.kind == AdKind::Banner || ad.state != State::Showing) continue;
    // The card shown last wins. `handle` is written only when a card is found.
    if (!top || ad.shownAt > top->shownAt) {
      top = &ad;
      *handle = AdHandle{id};
    }
  }
  return top;
}

bool SimulatedAds::pointerDown(float x, float y) {
  AdHandle handle;
  if (const Ad* card = topCard(&handle)) {
    // The card covers the game, so it holds every press; one that comes before the card
    // listens is a tap aimed at what was there a moment ago, and does nothing.
    AdCard c = cardOf(handle, *card);
    press_ = c.takesInput ? Press{handle, c.closeButton.contains(x, y), false}
                          : Press{handle, false, true};
    return true;
  }
  // The strip shown last lies on top.
  auto strips = banners();
  for (auto it = strips.rbegin(); it != strips.rend(); ++it) {
    if (it->rect.contains(x, y)) {
      press_ = Press{it->ad, false};
      return true;
    }
  }
  return false;
}

bool SimulatedAds::pointerUp(float x, float y) {
  if (!press_) return false;
  // The press is used up before anything else, so each one leads to at most one click or close.
  Press press = *press_;
  press_.reset();
  const Ad* ad = find(press.ad);
  // The release is still reported as taken when nothing comes of it, because the press before it
  // went to the ad.
  if (press.inert || !ad || ad->state != State::Showing) return true;
  if (ad->kind == AdKind::Banner) {
    // Sliding off the strip before letting go cancels the click.
    if (ad->place.contains(x, y)) click(press.ad);
    return true;
  }
  // Press and release must agree: both on the button close the card, both off it click the ad, and
  // a slide from one to the other does nothing.
  bool onClose = cardOf(press.ad, *ad).closeButton.contains(x, y);
  if (press.onClose && onClose)
    close(press.ad);
  else if (!press.onClose && !onClose)
    click(press.ad);
  return true;
}

bool SimulatedAds::close(AdHandle handle) {
  auto* ad = find(handle);
  if (!ad || ad->kind == AdKind::Banner || ad->state != State::Showing) return false;
  // Refuses a card that does not take input yet and a video that is still running.
  if (!cardOf(handle, *ad).closable) return false;
  // The card leaves the screen now, while its callbacks hear of it in the next delivery.
  ad->state = State::Finished;
  queue(handle, Event::Closed);
  // The ad's screen goes away after its close, as on a phone; a closed callback that disposes
  // the ad drops this one.
  queue(handle, Event::ActivityDestroyed);
  return true;
}

bool SimulatedAds::click(AdHandle handle) {
  const auto* ad = find(handle);
  if (!ad || ad->state != State::Showing) return false;
  // The ad stays up after a click, so it can be clicked again.
  queue(handle, Event::Clicked);
  return true;
}

// Ends a card from outside, whether or not it could be closed yet, and without a Closed event.
bool SimulatedAds::destroyActivity(AdHandle handle) {
  auto* ad = find(handle);
  if (!ad || ad->kind == AdKind::Banner || ad->state != State::Showing) return false;
  ad->state = State::Finished;
  // A video cut short gets its refusal before the activity event; one whose reward was already
  // decided gets no second verdict.
  if (ad->kind == AdKind::RewardedVideo && !ad->rewardDecided) {
    ad->rewardDecided = true;
    queue(handle, Event::RewardNotValidated);
  }
  queue(handle, Event::ActivityDestroyed);
  return true;
}

}  // namespace platform
