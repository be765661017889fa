#pragma once
// LevelSelectPage: the level-select menu opens on the page that holds the highest level reached,
// so a returning player does not page through the levels done. It chooses at the start of the
// home scene, whether the menu is shown yet or not (so it sits on an object that is shown from
// the start); the page buttons take over from there.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"

namespace menus {

class LevelSelectPage : public engine::Component {
 public:
  // The pages in order, page 1 first, each holding `perPage` levels.
  std::vector<engine::ObjectRef> Pages;
  std::int32_t perPage = 30;

  void onStart() override;

  // The page (0 first) that holds level `highest` (0, before any level, counts as 1).
  static std::size_t pageOf(std::int32_t highest, std::int32_t perPage, std::size_t pages);

  static void describe(engine::TypeBuilder<LevelSelectPage>& type);
};

}  // namespace menus
