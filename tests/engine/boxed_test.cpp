// Boxed, the heap-kept optional of an object's rarer parts, must read and set as std::optional
// does: the loader and the widgets set and test buttons and fields through it as before.

#include "engine/boxed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Boxed;

TEST(Boxed, SetsReadsAndEmptiesAsAnOptionalDoes) {
  Boxed<std::string> box;
  EXPECT_FALSE(box);
  box = std::string("tap");
  ASSERT_TRUE(box.has_value());
  std::string& part = *box;
  box = std::string("hold");  // a value set over a part is assigned in place, as optional does
  EXPECT_EQ(&part, &*box);
  EXPECT_EQ(part, "hold");
  EXPECT_EQ(box.emplace(3, 'x'), "xxx");
  EXPECT_EQ(box->size(), 3u);
  box = std::nullopt;
  EXPECT_FALSE(box);
  box.emplace("again");
  box.reset();
  EXPECT_FALSE(box.has_value());
}

TEST(Boxed, ACopyOwnsItsPartAndAMoveLeavesTheSourceEmpty) {
  Boxed<std::string> original;
  original = std::string("L1");
  Boxed<std::string> copy = original;
  *copy = "L2";
  EXPECT_EQ(*original, "L1");
  Boxed<std::string> assigned;
  assigned = original;
  EXPECT_NE(&*assigned, &*original);
  Boxed<std::string> moved = std::move(original);
  EXPECT_EQ(*moved, "L1");
  EXPECT_FALSE(original);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  Boxed<std::string> empty;
  copy = empty;
  EXPECT_FALSE(copy);
}

}  // namespace
