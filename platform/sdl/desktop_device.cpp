#include "platform/sdl/desktop_device.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/log.h"

namespace platform::sdl {

namespace {

constexpr double kShakeSeconds = 0.25;
constexpr float kShakeUnits = 7;  // canvas units at the start of a shake

}  // namespace

bool isWebAddress(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  std::size_t hostStart = lower.rfind("https://", 0) == 0 ? 8 : 7;
  // Control characters and spaces have no place in an address; refuse rather than escape.
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
  return scheme && clean && url.size() > hostStart && url.size() <= 2048;
}

DesktopDevice::DesktopDevice() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
      haptic_ = h;
    else if (h)
      SDL_HapticClose(h);
  }
  if (haptic_) engine::log().debug("Vibration through a rumble device");
}

DesktopDevice::~DesktopDevice() {
  if (haptic_) SDL_HapticClose(haptic_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void DesktopDevice::vibrate() {
  if (haptic_ && SDL_HapticRumblePlay(haptic_, 0.6f, 120) == 0) return;
  shakeUntil_ = now_ + kShakeSeconds;
}

void DesktopDevice::openUrl(const std::string& url) {
  if (!isWebAddress(url)) {
    engine::log().warn("Not opening \"{}\": only http and https addresses are opened", url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0)
    engine::log().warn("The address {} could not be opened: {}", url, SDL_GetError());
}

Orientation DesktopDevice::orientation() const {
  // A square window, or the 0 by 0 size before the first update(), counts as portrait.
  return width_ > height_ ? Orientation::LandscapeLeft : Orientation::Portrait;
}

void DesktopDevice::setClipboard(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0)
    engine::log().warn("The clipboard could not be set: {}", SDL_GetError());
}

void DesktopDevice::update(double now, int width, int height) {
  now_ = now;
  width_ = width;
  height_ = height;
}

engine::Vec2 DesktopDevice::viewShake(float pixelsPerUnit) const {
  double left = shakeUntil_ - now_;
  if (left <= 0) return {};
  // A quick side-to-side wobble that fades out.
  float fade = static_cast<float>(left / kShakeSeconds);
  // Eighteen swings a second. With 0.125 s left and 2 pixels per unit, fade is 0.5 and the
  // sideways reach 7 * 2 * 0.5 = 7 pixels.
  float phase = static_cast<float>(now_ * 2 * 3.14159265 * 18);
  return {kShakeUnits * pixelsPerUnit * fade * std::sin(phase),
          kShakeUnits * 0.4f * pixelsPerUnit * fade * std::cos(phase * 1.3f)};
}

}  // namespace platform::sdl
