/*
 * Checks that PathPool behaves as an ordered list: TakeAt removes and returns one entry and the
 * rest keep their order. The first test does this by hand, the second against a std::vector over
 * random steps.
 */
#include "desktop/library/path_pool.h"

#include <random>

#include <gtest/gtest.h>

#include "model/core/error.h"

namespace pictaro {
namespace {

using Lines = std::vector<std::string>;

TEST(PathPool, TakesByPositionAndKeepsTheOrderOfTheRest) {
  PathPool pool;
  pool.Assign({"a", "b", "c", "d", "e"});
  EXPECT_EQ(pool.TakeAt(1), "b");
  EXPECT_EQ(pool.Entries(), (Lines{"a", "c", "d", "e"}));
  EXPECT_EQ(pool.TakeAt(3), "e");
  EXPECT_EQ(pool.TakeAt(0), "a");
  pool.Append("f");
  EXPECT_EQ(pool.Entries(), (Lines{"c", "d", "f"}));
  EXPECT_EQ(pool.TakeAt(2), "f");
  EXPECT_EQ(pool.size(), 2u);
  // After the takes above the pool holds c and d, so index 2 is one past the end.
  EXPECT_THROW(pool.TakeAt(2), Error);
  pool.Clear();
  EXPECT_TRUE(pool.empty());
}

// Against the obvious list: erase at the index, appends mixed in.
TEST(PathPool, BehavesLikeEraseFromAList) {
  // A fixed seed makes the 5000 steps the same on every run.
  std::mt19937 random(7);
  PathPool pool;
  Lines reference;
  for (int step = 0; step < 5000; ++step) {
    // About one step in three appends, and any step on an empty pool appends, since TakeAt needs
    // an entry.
    if (reference.empty() || random() % 3 == 0) {
      const std::string path = "p" + std::to_string(step);
      pool.Append(path);
      reference.push_back(path);
    } else {
      const std::size_t index = random() % reference.size();
      ASSERT_EQ(pool.TakeAt(index), reference[index]);
      reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(index));
    }
    ASSERT_EQ(pool.size(), reference.size());
  }
  EXPECT_EQ(pool.Entries(), reference);
}

}  // namespace
}  // namespace pictaro
