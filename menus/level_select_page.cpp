#include "menus/level_select_page.h"

#include <algorithm>

#include "core/store_keys.h"
#include "engine/engine.h"

namespace menus {

std::size_t LevelSelectPage::pageOf(std::int32_t highest, std::int32_t perPage, std::size_t pages) {
  if (pages == 0) return 0;
  std::int32_t level = std::max<std::int32_t>(highest, 1);
  // With 30 levels a page, level 30 gives page 0 and level 31 page 1.
  std::size_t page = perPage > 0 ? static_cast<std::size_t>((level - 1) / perPage) : 0;
  // Levels past the last page open the last one; the zero check above keeps `pages - 1` from
  // wrapping.
  return std::min(page, pages - 1);
}

void LevelSelectPage::onStart() {
  std::size_t open = pageOf(engine().store().get(core::keys::kHighestLevel), perPage, Pages.size());
  for (std::size_t i = 0; i < Pages.size(); ++i) Pages[i].setShown(i == open);
}

void LevelSelectPage::describe(engine::TypeBuilder<LevelSelectPage>& t) {
  t.field("Pages", &LevelSelectPage::Pages).field("perPage", &LevelSelectPage::perPage);
}

}  // namespace menus
