#include "app/classroom_orders.h"

#include <gtest/gtest.h>

namespace quillmoor {
namespace {

TEST(ControlTransition, OnlyTheTableChangesTheState) {
  struct Case {
    int from, to;
    bool allowed, home;
  } cases[] = {
      {0, 1, true, false}, {0, 2, true, true}, {1, 0, true, false},  {1, 2, true, true},
      {2, 0, true, true},  {2, 1, true, true}, {1, 1, false, false}, {2, 2, false, false},
  };
  for (const Case& c : cases) {
    const ControlChange change = ControlTransition(*ControlStateOf(c.from), *ControlStateOf(c.to));
    EXPECT_EQ(change.allowed, c.allowed) << c.from << "->" << c.to;
    EXPECT_EQ(change.open_home, c.home) << c.from << "->" << c.to;
  }
  // Any other number never reaches the table: the control packet that carries it is dropped.
  for (int value : {3, -1}) EXPECT_FALSE(ControlStateOf(value)) << value;
}

}  // namespace
}  // namespace quillmoor
