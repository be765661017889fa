#include "backends/sdl/sdl_device.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/log.h"
#include "platform/web_address.h"

namespace platform::sdl {

namespace {

constexpr double kShakeSeconds = 0.25;
constexpr float kShakeUnits = 7;  // canvas units at the start of a shake

}  // namespace

SdlDevice::SdlDevice() = default;

void SdlDevice::findRumble() {
  hapticsStarted_ = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  hapticsInitialised_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
      haptic_ = h;
    else if (h)
      SDL_HapticClose(h);
  }
  if (haptic_) engine::log().debug("Vibration through a rumble device");
}

SdlDevice::~SdlDevice() {
  if (haptic_) SDL_HapticClose(haptic_);
  if (hapticsInitialised_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlDevice::vibrate() {
  if (!hapticsStarted_) findRumble();
  if (haptic_ && SDL_HapticRumblePlay(haptic_, 0.6f, 120) == 0) return;
  shakeUntil_ = now_ + kShakeSeconds;
}

void SdlDevice::openUrl(const std::string& url) {
  if (!platform::isWebAddress(url)) {
    engine::log().warn("Not opening \"{}\": only http and https addresses are opened", url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0)
    engine::log().warn("The address {} could not be opened: {}", url, SDL_GetError());
}

Orientation SdlDevice::orientation() const {
  return width_ > height_ ? Orientation::LandscapeLeft : Orientation::Portrait;
}

void SdlDevice::setClipboard(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0)
    engine::log().warn("The clipboard could not be set: {}", SDL_GetError());
}

void SdlDevice::update(double now, int width, int height) {
  now_ = now;
  width_ = width;
  height_ = height;
}

engine::Vec2 SdlDevice::viewShake(float pixelsPerUnit) const {
  double left = shakeUntil_ - now_;
  if (left <= 0) return {};
  // A quick side-to-side wobble that fades out.
  float fade = static_cast<float>(left / kShakeSeconds);
  float phase = static_cast<float>(now_ * 2 * 3.14159265 * 18);
  return {kShakeUnits * pixelsPerUnit * fade * std::sin(phase),
          kShakeUnits * 0.4f * pixelsPerUnit * fade * std::cos(phase * 1.3f)};
}

}  // namespace platform::sdl
