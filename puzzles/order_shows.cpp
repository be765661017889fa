#include "puzzles/order_shows.h"

#include <algorithm>
#include <string>

#include "puzzles/select_in_order.h"

namespace puzzles {

void OrderShows::onUpdate() {
  const auto* puzzle = object().getComponent<SelectInOrder>();
  if (!puzzle) return;
  const auto taken =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(puzzle->i, 0)), puzzle->order.size());
  for (std::size_t k = 0; k < badges.size(); ++k) {
    int step = 0;  // 1-based; 0 while item k has not been tapped
    for (std::size_t s = 0; s < taken; ++s)
      if (puzzle->order[s] == static_cast<std::int32_t>(k)) step = static_cast<int>(s) + 1;
    if (auto* badge = badges[k].object.get()) badge->setShown(step > 0);
    if (step == 0) continue;
    // Written only when it changes: an unchanged frame leaves the text as it was.
    const std::string label = std::to_string(step);
    if (badges[k].text() != label) badges[k].set(label);
  }
}

void OrderShows::describe(engine::TypeBuilder<OrderShows>& t) {
  t.field("badges", &OrderShows::badges);
}

}  // namespace puzzles
