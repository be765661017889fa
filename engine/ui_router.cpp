#include "engine/ui_router.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/screen_layout.h"
#include "engine/utf8.h"

namespace engine {

namespace {

// An image that draws nothing (no emoji, ShapeKind::None) does not stop a press, even with
// blocksPointer set.
bool isWidget(const Object& o) {
  if (o.button || o.input) return true;
  return o.image && o.image->blocksPointer &&
         (!o.image->emoji.empty() || o.image->shape != ShapeKind::None);
}

Object* topmost(Scene& scene, Vec2 p, const CanvasRect* column, bool (*eligible)(const Object&),
                bool (*contains)(const Object&, Vec2)) {
  const bool beside = column && (p.x < column->left || p.x > column->right);
  Object* hit = nullptr;
  scene.forEachObject([&](Object& o) {
    if (eligible(o) && o.shownInScene() && !isBeingDestroyed(o) && contains(o, p) &&
        !(beside && keepsToColumn(o)))
      hit = &o;
  });
  return hit;
}

void showFieldText(const InputField& field) {
  if (auto* t = field.textObject.get(); t && t->text) t->text->text = field.text;
}

}  // namespace

bool rectContains(const Object& o, Vec2 p) {
  Vec3 c = o.worldPosition();
  Vec2 s = o.worldScale();
  // A mirrored object has a negative scale: width 100 at scale -0.5 still gives a half-width of
  // 25.
  float hw = std::abs(o.size.x * s.x) / 2, hh = std::abs(o.size.y * s.y) / 2;
  return hw > 0 && hh > 0 && std::abs(p.x - c.x) <= hw && std::abs(p.y - c.y) <= hh;
}

bool pressContains(const Object& o, Vec2 p) {
  Vec3 c = o.worldPosition();
  Vec2 s = o.worldScale();
  float pad = o.button ? std::max(0.0f, o.button->hitPadding) : 0;
  float hw = std::abs(o.size.x * s.x) / 2, hh = std::abs(o.size.y * s.y) / 2;
  return hw > 0 && hh > 0 && std::abs(p.x - c.x) <= hw + pad && std::abs(p.y - c.y) <= hh + pad;
}

Object* UiRouter::hitWidget(Scene& scene, Vec2 p, const CanvasRect* column) {
  Object* hit = topmost(
      scene, p, column, [](const Object& o) { return isWidget(o); }, pressContains);
  for (Object* o = hit; o; o = o->parent())
    if (o->button || o->input) return o;
  return nullptr;
}

Object* UiRouter::hitCollider(Scene& scene, Vec2 p, const CanvasRect* column) {
  return topmost(
      scene, p, column, [](const Object& o) { return o.collider.has_value(); },
      [](const Object& o, Vec2 q) {
        return o.collider->takesPress(o.worldPosition(), o.worldScale(), q);
      });
}

// A release that arrives after this finds no entry in touches_ and does nothing.
void UiRouter::sceneChanged() {
  touches_.clear();
  focused_ = {};
}

Object* UiRouter::dragged(Finger finger) const {
  auto it = touches_.find(finger);
  return it == touches_.end() ? nullptr : it->second.dragged.get();
}

bool UiRouter::pressing(const Object& button) const {
  for (const auto& [finger, touch] : touches_)
    if (touch.pressed.get() == &button) return true;
  return false;
}

std::optional<Finger> UiRouter::draggingFinger(const Object& piece) const {
  for (const auto& [finger, touch] : touches_)
    if (touch.dragged.get() == &piece) return finger;
  return std::nullopt;
}

void UiRouter::processInput(Engine& engine, Scene& scene) {
  const Camera& camera = engine.camera();
  column_.reset();
  // A view as wide as the column but for rounding has nothing beside it.
  if (camera.view().width() > camera.column().width() + 0.5f) column_ = camera.column();
  for (const auto& e : engine.input().pointerEvents()) {
    Vec3 w = engine.camera().screenToWorld({e.screen.x, e.screen.y, 0});
    if (overlay_ && overlay_(e.kind, {w.x, w.y})) continue;
    if (e.kind == PointerEvent::Kind::Down)
      pointerDown(scene, e, {w.x, w.y});
    else
      pointerUp(scene, engine.input(), e.finger, {w.x, w.y});
  }
  repeatHeldKeys(engine.input(), engine.deltaTime());
  editField(engine);
}

void UiRouter::repeatHeldKeys(Input& input, float dt) {
  for (auto& [finger, touch] : touches_) {
    Object* key = touch.pressed.get();
    if (!key || !key->button || key->button->presses != Key::Backspace) continue;
    touch.held += dt;
    while (touch.held >= kRepeatDelay + static_cast<float>(touch.repeats) * kRepeatInterval) {
      input.keyDown(Key::Backspace);
      ++touch.repeats;
    }
  }
}

const CanvasRect* UiRouter::column() const {
  return column_ ? &*column_ : nullptr;
}

void UiRouter::pointerDown(Scene& scene, const PointerEvent& e, Vec2 p) {
  Object* target = hitWidget(scene, p, column());
  bool touch = e.type == PointerType::Touch;
  if (target && target->input) {
    focused_ = ObjectRef(target);
    focusedByTouch_ = touch;
  } else if (target ? !(target->button && (target->button->isKey() || target->button->keepsFocus))
                    : touch) {
    focused_ = {};
  }
  Finger finger = e.finger;
  touches_[finger] = {ObjectRef(target), {}};
  if (target && target->button && target->button->interactable) invokeAll(target->button->down);
  touches_[finger].dragged = ObjectRef(hitCollider(scene, p, column()));
}

void UiRouter::pointerUp(Scene& scene, Input& input, Finger finger, Vec2 p) {
  auto it = touches_.find(finger);
  if (it == touches_.end()) return;
  Object* pressed = it->second.pressed.get();
  bool clicks = it->second.clicks;
  touches_.erase(it);
  if (!pressed || !pressed->button || !pressed->button->interactable) return;
  // Copy: a binding may change the button's own bindings.
  auto up = pressed->button->up;
  invokeAll(up);
  if (!clicks || !pressed->button || hitWidget(scene, p, column()) != pressed ||
      !pressed->shownInScene())
    return;
  if (!pressed->button->types.empty()) input.typeText(pressed->button->types);
  if (pressed->button->presses) input.keyDown(*pressed->button->presses);
  invokeAll(std::vector<Binding>(pressed->button->click));
}

void UiRouter::dropClick(Finger finger) {
  if (auto it = touches_.find(finger); it != touches_.end()) it->second.clicks = false;
}

void UiRouter::cancelPresses() {
  std::vector<ObjectRef> pressed;
  for (const auto& [finger, touch] : touches_) pressed.push_back(touch.pressed);
  touches_.clear();
  for (const auto& ref : pressed) {
    Object* o = ref.get();
    if (!o || !o->button || !o->button->interactable) continue;
    auto up = o->button->up;
    invokeAll(up);
  }
}

void UiRouter::editField(Engine& engine) {
  Object* field = focused_.get();
  if (!field || !field->input || !field->shownInScene()) return;
  auto& input = *field->input;
  bool changed = false;
  if (!engine.input().typedText().empty()) {
    appendTyped(input.text, engine.input().typedText(), input.maxBytes);
    changed = true;
  }
  // Backspaces apply after the frame's typed text: "ab" and one Backspace in the same frame add
  // "a", given room for both.
  for (Key k : engine.input().keys()) {
    if (k == Key::Backspace) {
      removeLastCharacter(input.text);
      changed = true;
    }
  }
  if (changed) showFieldText(input);
  if (engine.input().keyWentDown(Key::Enter)) invokeAll(std::vector<Binding>(input.confirm));
}

void UiRouter::runDrag(Scene&) {
  // Copied first: a drag step may end a scene, and with it every touch. Into a list kept from
  // frame to frame, so a held drag allocates nothing; emptied after, so it keeps no piece's
  // reference beyond the step.
  dragPieces_.clear();
  for (const auto& [finger, touch] : touches_) dragPieces_.push_back(touch.dragged);
  for (std::size_t i = 0; i < dragPieces_.size(); ++i) {
    Object* o = dragPieces_[i].get();
    if (!o || !o->shownInScene() || isBeingDestroyed(*o)) continue;
    for (auto& c : o->components())
      if (c->progress().started && c->enabled()) c->onDrag();
  }
  dragPieces_.clear();
}

void appendTyped(std::string& text, const std::string& typed, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < typed.size()) {
    std::size_t n = utf8SequenceAt(typed, i);
    if (n == 0) {  // not well-formed: not text, skip the byte
      ++i;
      continue;
    }
    auto lead = static_cast<unsigned char>(typed[i]);
    if (n == 1 && (lead < 0x20 || lead == 0x7F)) {  // control characters are not typed text
      ++i;
      continue;
    }
    // With 63 of 64 bytes used, a two-byte character is refused whole, and the rest of the typed
    // text is dropped with it.
    if (text.size() + n > maxBytes) return;
    text.append(typed, i, n);
    i += n;
  }
}

// For C3 A9, A9 is a continuation byte (top bits 10), so the loop goes on and stops after C3.
void removeLastCharacter(std::string& text) {
  while (!text.empty()) {
    auto last = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((last >> 6) != 0x2) return;  // removed a lead or a single byte: one character gone
  }
}

}  // namespace engine
