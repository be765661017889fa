#pragma once
// ChangeColor: in level 8 the three images take NewColor once the controller's Collision is
// raised; in every other level they are set to white on every frame.

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace physical {

class ChangeColor : public engine::Component {
 public:
  engine::ImageRef Canvasimage;
  engine::ImageRef Treeimage;
  engine::ImageRef Backimage;
  // Set by the designer; the component gives it no value of its own.
  engine::Color NewColor{0, 0, 0, 0};

  void onUpdate() override;

  static void describe(engine::TypeBuilder<ChangeColor>& type);

 private:
  void paint(engine::Color c) const;
};

}  // namespace physical
