#include "platform/sdl/input_pump.h"

#include "engine/engine.h"
#include "platform/sdl/accelerometer.h"
#include "platform/sdl/window.h"

namespace platform::sdl {

InputPump::InputPump(Window& window, engine::Engine& engine, Accelerometer* accelerometer)
    : window_(window), engine_(engine), accelerometer_(accelerometer) {
  // SDL may switch text input on by itself when video starts; poll() turns it on again once a
  // field has the focus.
  SDL_StopTextInput();
}

InputPump::~InputPump() {
  SDL_StopTextInput();
}

// Takes the centre of the clicked point, scales points to pixels and flips y. At 2 pixels a point
// in a drawable 1200 high, (10, 20) becomes (21, 1159).
engine::Vec2 InputPump::fromPoints(int x, int y) const {
  int w = 0, h = 0;
  window_.drawableSize(w, h);
  return {(x + 0.5f) * window_.pixelsPerPointX(), h - (y + 0.5f) * window_.pixelsPerPointY()};
}

// SDL gives touches as fractions of the window from its top left, so (0.25, 0.25) in an 800 x 1200
// drawable is (200, 900).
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
  // Acts only on a change, so a touch keyboard is not asked to open again every frame.
  if (wantText != static_cast<bool>(SDL_IsTextInputActive())) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
  // Stands in when there is no accelerometer or it has no reading.
  engine::Vec3 g = kAtRest;
  if (accelerometer_)
    if (auto reading = accelerometer_->read()) g = *reading;
  // Set after the events, so an S pressed in this poll already jolts the coming step; the jolt
  // overrides a real reading.
  engine_.input().setAcceleration(jolt_ ? kShakeJolt : g);
}

void InputPump::afterStep() {
  jolt_ = false;
}

void InputPump::release() {
  if (held_) engine_.input().pointerUp(last_);
  held_ = false;
  finger_.reset();
}

void InputPump::onEvent(const SDL_Event& e) {
  engine::Input& in = engine_.input();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
      last_ = fromPoints(e.motion.x, e.motion.y);
      in.pointerMove(last_);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || held_) break;
      last_ = fromPoints(e.button.x, e.button.y);
      held_ = true;
      in.pointerDown(last_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ ||
          !held_)
        break;
      last_ = fromPoints(e.button.x, e.button.y);
      held_ = false;
      in.pointerUp(last_);
      break;
    // One finger is the pointer; others are ignored until it lifts.
    case SDL_FINGERDOWN:
      if (held_) break;
      finger_ = e.tfinger.fingerId;
      last_ = fromTouch(e.tfinger.x, e.tfinger.y);
      held_ = true;
      in.pointerDown(last_);
      break;
    case SDL_FINGERMOTION:
      if (finger_ != e.tfinger.fingerId) break;
      last_ = fromTouch(e.tfinger.x, e.tfinger.y);
      in.pointerMove(last_);
      break;
    case SDL_FINGERUP:
      if (finger_ != e.tfinger.fingerId) break;
      last_ = fromTouch(e.tfinger.x, e.tfinger.y);
      held_ = false;
      finger_.reset();
      in.pointerUp(last_);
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
  // Past this point a held key acts once, so holding F11 does not flip the window back and forth.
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
        // The engine gets both a Shake key and, for one step, the acceleration of a hard shake.
        jolt_ = true;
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
      // A press cannot end while the window is away, so it ends now.
      release();
      if (focused_) engine_.setFocus(focused_ = false);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      quit_ = true;
      break;
    default:
      break;
  }
}

}  // namespace platform::sdl
