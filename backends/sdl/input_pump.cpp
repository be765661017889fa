#include "backends/sdl/input_pump.h"

#include "backends/sdl/accelerometer.h"
#include "backends/sdl/window.h"
#include "engine/engine.h"

namespace platform::sdl {

InputPump::InputPump(Window& window, engine::Engine& engine, Accelerometer* accelerometer)
    : window_(window), engine_(engine), accelerometer_(accelerometer) {
  SDL_StopTextInput();
}

InputPump::~InputPump() {
  SDL_StopTextInput();
}

engine::Vec2 InputPump::fromPoints(int x, int y) const {
  int w = 0, h = 0;
  window_.drawableSize(w, h);
  return {(x + 0.5f) * window_.pixelsPerPointX(), h - (y + 0.5f) * window_.pixelsPerPointY()};
}

engine::Vec2 InputPump::fromTouch(float x, float y) const {
  int w = 0, h = 0;
  window_.drawableSize(w, h);
  return {x * w, (1 - y) * h};
}

void InputPump::poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) onEvent(e);
  // Text input (and a touch keyboard, where there is one) only while a field takes it.
  bool wantText = engine_.ui().focusedField() != nullptr;
  if (wantText != static_cast<bool>(SDL_IsTextInputActive())) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  engine::Vec3 g = kAtRest;
  if (accelerometer_)
    if (auto reading = accelerometer_->read()) g = *reading;
  engine_.input().setAcceleration(g);
}

std::optional<engine::Vec2> InputPump::pinnedFinger() const {
  if (!pinned_) return std::nullopt;
  return down_.at(*pinned_);
}

engine::Finger InputPump::freeFinger() const {
  engine::Finger f = engine::kFirstFinger;
  while (down_.count(f)) ++f;
  return f;
}

void InputPump::down(engine::Finger finger, engine::Vec2 at, engine::PointerType type) {
  down_[finger] = at;
  engine_.input().pointerDown(at, finger, type);
}

void InputPump::up(engine::Finger finger, engine::Vec2 at, engine::PointerType type) {
  down_.erase(finger);
  engine_.input().pointerUp(at, finger, type);
}

void InputPump::releaseAll() {
  for (const auto& [finger, at] : down_) engine_.input().pointerUp(at, finger);
  down_.clear();
  touches_.clear();
  leftButton_.reset();
  pinned_.reset();
}

void InputPump::onEvent(const SDL_Event& e) {
  engine::Input& in = engine_.input();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    // SDL also reports touches as mouse events; those are taken from the finger events below.
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = fromPoints(e.motion.x, e.motion.y);
      if (leftButton_) down_[*leftButton_] = mouse_;
      in.pointerMove(mouse_, leftButton_.value_or(engine::kFirstFinger));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = fromPoints(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT && !leftButton_) {
        leftButton_ = freeFinger();
        down(*leftButton_, mouse_);
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        // The pin goes down on the press and comes up on the next press, where it was pinned.
        if (pinned_) {
          up(*pinned_, down_.at(*pinned_));
          pinned_.reset();
        } else {
          pinned_ = freeFinger();
          down(*pinned_, mouse_);
        }
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !leftButton_)
        break;
      mouse_ = fromPoints(e.button.x, e.button.y);
      up(*leftButton_, mouse_);
      leftButton_.reset();
      break;
    case SDL_FINGERDOWN: {
      if (touches_.count(e.tfinger.fingerId)) break;
      engine::Finger f = freeFinger();
      touches_[e.tfinger.fingerId] = f;
      down(f, fromTouch(e.tfinger.x, e.tfinger.y), engine::PointerType::Touch);
      break;
    }
    case SDL_FINGERMOTION:
      if (auto it = touches_.find(e.tfinger.fingerId); it != touches_.end()) {
        engine::Vec2 at = fromTouch(e.tfinger.x, e.tfinger.y);
        down_[it->second] = at;
        in.pointerMove(at, it->second);
      }
      break;
    case SDL_FINGERUP:
      if (auto it = touches_.find(e.tfinger.fingerId); it != touches_.end()) {
        up(it->second, fromTouch(e.tfinger.x, e.tfinger.y), engine::PointerType::Touch);
        touches_.erase(it);
      }
      break;
    case SDL_TEXTINPUT:
      in.typeText(e.text.text);
      break;
    case SDL_KEYDOWN:
      onKey(e.key);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID == window_.id()) onWindow(e.window);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      repaint_ = true;  // the renderer lost what it had drawn
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (focused_) engine_.setFocus(focused_ = false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (!focused_) engine_.setFocus(focused_ = true);
      break;
    default:
      break;
  }
}

void InputPump::onKey(const SDL_KeyboardEvent& k) {
  engine::Input& in = engine_.input();
  bool typing = engine_.ui().focusedField() != nullptr;
  SDL_Keycode key = k.keysym.sym;
  if (key == SDLK_BACKSPACE) {  // held, it repeats, as in any text field
    in.keyDown(engine::Key::Backspace);
    return;
  }
  if (k.repeat) return;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      in.keyDown(engine::Key::Enter);
      break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      in.keyDown(engine::Key::Back);
      break;
    case SDLK_F11:
      window_.toggleFullscreen();
      break;
    case SDLK_a:
      if (!typing) in.keyDown(engine::Key::A);
      break;
    case SDLK_s:
      if (!typing) {
        in.keyDown(engine::Key::Shake);
        in.shake();
      }
      break;
    default:
      break;
  }
}

void InputPump::onWindow(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!focused_) engine_.setFocus(focused_ = true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A press cannot end while the window is away, so every finger lifts now.
      releaseAll();
      if (focused_) engine_.setFocus(focused_ = false);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      repaint_ = true;
      break;
    default:
      break;
  }
}

}  // namespace platform::sdl
