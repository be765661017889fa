// Any bytes as the JSON of a scene file: the arena tree holds what nlohmann's parser (strict,
// comments allowed) makes of them, value for value and number kind for number kind, whichever
// reader took them, and refuses what that parser refuses.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json_arena.h"
#include "engine/json_kinds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ArenaTree tree;
  std::uint32_t written = 0;
  const auto error = tree.parse(text, 256, "f", {}, written);
  // Deeper than the tree's bound is refused there, not by nlohmann.
  if (error && error->find("nested deeper") != std::string::npos) return 0;
  const auto expected = nlohmann::json::parse(text, nullptr, false, /*ignore_comments=*/true);
  if (expected.is_discarded() != error.has_value()) std::abort();
  if (!error && jsontest::withKinds(tree.root().toJson()) != jsontest::withKinds(expected))
    std::abort();
  return 0;
}
