/*
 * Keeps paths in fixed slots with a taken flag each, so a draw never shifts the others and list
 * order survives. A Fenwick tree counting untaken slots turns a position among the remaining
 * entries into a slot index. Assign and Append only mark the tree stale; TakeAt rebuilds it once
 * before a draw and then keeps it current by decrementing.
 */
#include "desktop/library/path_pool.h"

#include <bit>

#include "model/core/error.h"

namespace pictaro {

void PathPool::Clear() {
  slots_.clear();
  taken_.clear();
  tree_.clear();
  tree_stale_ = false;
  remaining_ = 0;
}

void PathPool::Assign(std::vector<std::string> paths) {
  Clear();
  slots_ = std::move(paths);
  taken_.assign(slots_.size(), 0);
  remaining_ = slots_.size();
  tree_stale_ = true;
}

void PathPool::Append(std::string path) {
  slots_.push_back(std::move(path));
  taken_.push_back(0);
  ++remaining_;
  tree_stale_ = true;
}

void PathPool::RebuildTree() {
  const std::size_t n = slots_.size();
  tree_.assign(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += taken_[i - 1] ? 0 : 1;
    // `~i + 1` is -i in unsigned arithmetic, so this adds the lowest set bit: i = 6 has lowest bit
    // 2, parent 8. Each node passes its count up once, a linear build.
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= n) tree_[parent] += tree_[i];
  }
  tree_stale_ = false;
}

std::size_t PathPool::SlotOfRemaining(std::size_t index) const {
  // Fenwick descent: the largest position whose prefix count is <= index, so the next slot is the
  // (index + 1)-th remaining one.
  const std::size_t n = slots_.size();
  std::size_t pos = 0;
  std::size_t left = index;
  // Example: taken_ = {1, 0, 0}, index 1 gives tree 1..3 = {0, 1, 1}. Step 2: tree[2] = 1 <= 1, so
  // pos = 2 and left = 0. Step 1: tree[3] = 1 > 0, no move. Slot 2, the second remaining one.
  for (std::size_t step = std::bit_floor(n); step != 0; step >>= 1) {
    const std::size_t next = pos + step;
    if (next <= n && tree_[next] <= left) {
      pos = next;
      left -= tree_[next];
    }
  }
  return pos;  // 0-based slot
}

std::string PathPool::TakeAt(std::size_t index) {
  if (index >= remaining_) throw Error("Pool index " + std::to_string(index) + " out of range");
  if (tree_stale_) RebuildTree();
  const std::size_t slot = SlotOfRemaining(index);
  taken_[slot] = 1;
  // The tree is 1-based, so slot s sits at position s + 1.
  for (std::size_t i = slot + 1; i < tree_.size(); i += i & (~i + 1)) --tree_[i];
  --remaining_;
  std::string path = std::move(slots_[slot]);
  // The slot stays as an empty string; slots only go away in Clear or Assign.
  slots_[slot] = std::string();
  return path;
}

std::vector<std::string> PathPool::Entries() const {
  std::vector<std::string> entries;
  entries.reserve(remaining_);
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!taken_[i]) entries.push_back(slots_[i]);
  return entries;
}

}  // namespace pictaro
