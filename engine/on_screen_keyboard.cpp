#include "engine/on_screen_keyboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/engine.h"

namespace engine {

namespace {

float halfHeight(const Object& o) {
  return std::abs(o.size.y * o.worldScale().y) / 2;
}

struct Rect {
  float left, right, bottom, top;
  bool overlaps(const Rect& r) const {
    return left < r.right && r.left < right && bottom < r.top && r.bottom < top;
  }
  float centreX() const { return (left + right) / 2; }
};

Rect rectOf(const Object& o) {
  Vec3 c = o.worldPosition();
  float hw = std::abs(o.size.x * o.worldScale().x) / 2, hh = halfHeight(o);
  return {c.x - hw, c.x + hw, c.y - hh, c.y + hh};
}

std::vector<std::string> bindingTexts(const std::vector<Binding>& bindings) {
  std::vector<std::string> texts;
  for (const auto& b : bindings) texts.push_back(b.text);
  return texts;
}

// The field and the siblings that confirm what it confirms: the row a player types in.
std::vector<Object*> answerRow(Object& field) {
  std::vector<Object*> row{&field};
  Object* parent = field.parent();
  if (!parent || field.input->confirm.empty()) return row;
  auto confirms = bindingTexts(field.input->confirm);
  for (const auto& sibling : parent->children())
    if (sibling.get() != &field && sibling->button &&
        bindingTexts(sibling->button->click) == confirms)
      row.push_back(sibling.get());
  return row;
}

// What lies on a part of the row and goes where it goes: a sibling no larger than the part whose
// centre is on it (a place kept for the tick and the cross, a label on the OK).
std::vector<Object*> ridersOf(const Object& part, const std::vector<Object*>& row) {
  std::vector<Object*> riders;
  const Object* parent = part.parent();
  if (!parent) return riders;
  const Rect p = rectOf(part);
  for (const auto& sibling : parent->children()) {
    Object* s = sibling.get();
    if (std::find(row.begin(), row.end(), s) != row.end()) continue;
    const Rect r = rectOf(*s);
    float x = r.centreX(), y = (r.bottom + r.top) / 2;
    bool on = x >= p.left && x <= p.right && y >= p.bottom && y <= p.top;
    if (on && r.right - r.left <= p.right - p.left && r.top - r.bottom <= p.top - p.bottom)
      riders.push_back(s);
  }
  return riders;
}

}  // namespace

void OnScreenKeyboard::onStart() {
  Object* kb = keyboard.get();
  if (!kb) return;
  kb->setShown(false);
  for (const auto& key : kb->children())
    if (key->button && key->image)
      keyColours_.emplace_back(ObjectRef(key.get()), key->image->color);
}

void OnScreenKeyboard::shadePressedKeys(const Object& kb) {
  const UiRouter& ui = engine().ui();
  for (const auto& [ref, colour] : keyColours_) {
    Object* key = ref.get();
    if (!key || !key->image || key->parent() != &kb) continue;
    Color c = colour;
    if (ui.pressing(*key)) c = {c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a};
    key->image->color = c;
  }
}

void OnScreenKeyboard::onUpdate() {
  Object* kb = keyboard.get();
  if (!kb) return;
  UiRouter& ui = engine().ui();
  Object* field = ui.focusedField();
  bool dialogOpen = std::any_of(dialogs.begin(), dialogs.end(),
                                [](const ObjectRef& d) { return d.shownInScene(); });
  if (field && (dialogOpen || !field->shownInScene() || !field->input)) {
    ui.focus(nullptr);
    field = nullptr;
  }
  if (!field || !ui.focusedByTouch()) {
    if (up_) hide(*kb);
    return;
  }
  if (!up_ || liftedField_.get() != field) show(*kb, *field);
  slide_ = std::min(1.0f, slide_ + engine().deltaTime() / kSlideSeconds);
  float eased = 1 - (1 - slide_) * (1 - slide_);
  // From below the screen's bottom edge, out of sight, up to where the scene (and the screen
  // layout) puts it.
  float restTop = kb->worldPosition().y - slideOffset_ + halfHeight(*kb);
  float travel = restTop - engine().camera().view().bottom;
  moveKeyboard(*kb, -(1 - eased) * travel);
  shadePressedKeys(*kb);
}

// Offsets are added and taken away, never set, so they compose with the screen layout, which
// moves the same objects by its own amounts when the window changes.
void OnScreenKeyboard::moveKeyboard(Object& kb, float offset) {
  kb.transform.position.y += offset - slideOffset_;
  slideOffset_ = offset;
}

void OnScreenKeyboard::show(Object& kb, Object& field) {
  if (!up_) {
    slide_ = 0;
    up_ = true;
    kb.setShown(true);
  }
  restoreRow();
  float restTop = kb.worldPosition().y - slideOffset_ + halfHeight(kb);
  liftRow(field, restTop);
}

void OnScreenKeyboard::hide(Object& kb) {
  moveKeyboard(kb, 0);
  kb.setShown(false);
  up_ = false;
  slide_ = 0;
  restoreRow();
}

void OnScreenKeyboard::liftRow(Object& field, float keyboardTop) {
  liftedField_ = ObjectRef(&field);
  auto row = answerRow(field);
  const float floor = keyboardTop + kRowGap;
  float bottom = floor, top = -kCanvasHeight / 2;
  for (Object* o : row) {
    bottom = std::min(bottom, o->worldPosition().y - halfHeight(*o));
    top = std::max(top, o->worldPosition().y + halfHeight(*o));
  }
  if (bottom >= floor) return;
  auto shift = [&](Object& o, Vec2 by) {
    o.transform.position.x += by.x;
    o.transform.position.y += by.y;
    for (auto& [ref, moved] : lifted_)
      if (ref.get() == &o) {
        moved = {moved.x + by.x, moved.y + by.y};
        return;
      }
    lifted_.emplace_back(ObjectRef(&o), by);
  };
  static const std::vector<std::unique_ptr<Object>> noSiblings;
  std::vector<std::vector<Object*>> riders;
  for (Object* o : row) riders.push_back(ridersOf(*o, row));
  // A place that draws nothing (where the tick and the cross stand) and that the keyboard
  // would cover goes with the field, keeping its place by the row.
  for (const auto& sibling : field.parent() ? field.parent()->children() : noSiblings) {
    Object* m = sibling.get();
    bool taken = std::find(row.begin(), row.end(), m) != row.end();
    for (const auto& r : riders) taken = taken || std::find(r.begin(), r.end(), m) != r.end();
    if (!taken && m->size.x == 0 && m->size.y == 0 && !m->image && !m->text &&
        m->worldPosition().y < floor)
      riders[0].push_back(m);
  }
  auto move = [&](Object& o, Vec2 by) {
    auto i = static_cast<std::size_t>(std::find(row.begin(), row.end(), &o) - row.begin());
    for (Object* r : riders[i]) shift(*r, by);
    shift(o, by);
  };
  float ceiling = engine().camera().view().top;
  if (auto* bar = topBar.get()) ceiling = bar->worldPosition().y - halfHeight(*bar);
  if (top + (floor - bottom) <= ceiling - kRowGap) {
    for (Object* o : row) move(*o, {0, floor - bottom});
    return;
  }
  // Too tall to lift whole (a field standing upright, its OK far below): each part goes up only
  // as far as it must, and a part that then lands on the field moves to the field's roomier side.
  for (Object* o : row) {
    float lift = floor - (o->worldPosition().y - halfHeight(*o));
    if (lift > 0) move(*o, {0, lift});
  }
  const Rect f = rectOf(field);
  for (Object* o : row) {
    if (o == &field || !rectOf(*o).overlaps(f)) continue;
    float half = std::abs(o->size.x * o->worldScale().x) / 2;
    float x = f.centreX() > 0 ? f.left - kRowGap - half : f.right + kRowGap + half;
    move(*o, {x - o->worldPosition().x, 0});
  }
}

void OnScreenKeyboard::restoreRow() {
  for (auto& [ref, moved] : lifted_)
    if (auto* o = ref.get()) {
      o->transform.position.x -= moved.x;
      o->transform.position.y -= moved.y;
    }
  lifted_.clear();
  liftedField_ = {};
}

void OnScreenKeyboard::onDestroy() {
  restoreRow();
}

void OnScreenKeyboard::describe(TypeBuilder<OnScreenKeyboard>& t) {
  t.field("keyboard", &OnScreenKeyboard::keyboard)
      .field("dialogs", &OnScreenKeyboard::dialogs)
      .field("topBar", &OnScreenKeyboard::topBar);
}

Object* keyTyping(const Object& keyboard, const std::string& character) {
  auto typing = [&](const std::string& text) -> Object* {
    for (const auto& k : keyboard.children())
      if (k->button && k->button->types == text) return k.get();
    return nullptr;
  };
  if (auto* k = typing(character)) return k;
  if (character.size() != 1) return nullptr;
  auto c = static_cast<unsigned char>(character[0]);
  if (std::isupper(c)) return typing(std::string(1, static_cast<char>(std::tolower(c))));
  if (std::islower(c)) return typing(std::string(1, static_cast<char>(std::toupper(c))));
  return nullptr;
}

Object* keyPressing(const Object& keyboard, Key key) {
  for (const auto& k : keyboard.children())
    if (k->button && k->button->presses == key) return k.get();
  return nullptr;
}

}  // namespace engine
