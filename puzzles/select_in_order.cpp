#include "puzzles/select_in_order.h"

#include "core/game_control.h"

namespace puzzles {

void SelectInOrder::record(std::int32_t item) {
  // `i` is also a scene field, so it may start negative or past the end; either way the tap is
  // dropped.
  if (i < 0 || static_cast<std::size_t>(i) >= order.size()) return;
  order[static_cast<std::size_t>(i)] = item;
  ++i;
}

bool SelectInOrder::inOrder() const {
  // The loader refuses a shorter array; this guards an array shortened after loading.
  if (order.size() < kJudgedSteps) return false;
  // Taps 0, 2, 1, 3 fail at k = 1, where the entry is 2.
  for (std::size_t k = 0; k < kJudgedSteps; ++k)
    if (order[k] != static_cast<std::int32_t>(k)) return false;
  return true;
}

void SelectInOrder::Lv103OK() {
  if (auto* gc = core::GameControl::instance.get()) gc->setVerdict(inOrder());
  i = 0;
}

void SelectInOrder::describe(engine::TypeBuilder<SelectInOrder>& t) {
  t.fieldWith(
       "order",
       [](SelectInOrder& s, const engine::ArenaJson& j, engine::RefResolver& r) -> std::string {
         std::vector<std::int32_t> entries;
         auto error = engine::FieldTraits<std::vector<std::int32_t>>::parse(j, r, entries);
         if (!error.empty()) return error;
         if (entries.size() < kJudgedSteps)
           return "expected at least four entries, one for each judged step";
         s.order = std::move(entries);
         return {};
       })
      .field("i", &SelectInOrder::i)
      .op("Index0", &SelectInOrder::Index0)
      .op("Index1", &SelectInOrder::Index1)
      .op("Index2", &SelectInOrder::Index2)
      .op("Index3", &SelectInOrder::Index3)
      .op("Lv103OK", &SelectInOrder::Lv103OK);
}

}  // namespace puzzles
