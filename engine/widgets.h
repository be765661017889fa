#pragma once
// The UI widgets a scene object can carry: a text element, an image element (also the drawing
// of sprites and shapes), a button with its event bindings, and an input field.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/binding.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/math.h"

namespace engine {

enum class Align { Left, Center, Right };

struct TextElement {
  std::string text;
  float fontSize = 40;
  Color color{0.1f, 0.1f, 0.15f, 1};
  Align align = Align::Center;
  bool bold = false;
};

// A trapezoid stands on its longer edge, the object's width; its top edge is half as long.
// Rotation turns it over.
enum class ShapeKind { None, Rect, Ellipse, Trapezoid };

// What an object draws under its text: an emoji sprite, a shape, or both (the shape behind).
// `color` is the image element's colour: it fills the shape and tints the sprite.
struct ImageElement {
  Color color{1, 1, 1, 1};
  ShapeKind shape = ShapeKind::None;
  float cornerRadius = 0;
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;
  std::string emoji;          // one emoji, drawn to fill the object's size
  bool blocksPointer = true;  // false lets presses through to what lies below
};

struct Button {
  std::vector<Binding> click;  // down and up on this button
  std::vector<Binding> down;   // pointer went down on it
  std::vector<Binding> up;     // the pointer that went down on it came up, anywhere
  bool interactable = true;
  // Canvas units the pointer may land outside the object's rectangle, on every side, and still
  // press it: a small picture can take a finger-sized press without being drawn larger.
  float hitPadding = 0;
  // A key of the on-screen keyboard: a click types `types` (UTF-8) and then presses `presses`,
  // into the engine's input as a physical keyboard's text and keys go. Pressing a key, or a
  // button that keeps the focus (the keyboard's own backing), leaves the focused field focused.
  std::string types;
  std::optional<Key> presses;
  bool keepsFocus = false;
  bool isKey() const { return !types.empty() || presses.has_value(); }
};

// A single-line field. What the player types shows in the text element of `textObject`, which
// is where the game reads it; `confirm` runs when the player presses Enter in the field.
struct InputField {
  ObjectRef textObject;
  std::string text;
  std::string placeholder;
  std::size_t maxBytes = 64;
  std::vector<Binding> confirm;
};

}  // namespace engine
