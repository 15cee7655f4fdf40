#pragma once
// An ordered list of paths from which entries are taken out by position in O(log n), keeping the
// order of the rest: the pool order is what "photos.lis" shows, so it must survive the draws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pictaro {

class PathPool {
 public:
  void Clear();
  void Assign(std::vector<std::string> paths);
  void Append(std::string path);

  std::size_t size() const { return remaining_; }
  bool empty() const { return remaining_ == 0; }

  // Removes and returns the entry at `index` among the remaining ones (index < size()).
  std::string TakeAt(std::size_t index);

  // The remaining entries in list order.
  std::vector<std::string> Entries() const;

 private:
  void RebuildTree();
  std::size_t SlotOfRemaining(std::size_t index) const;

  std::vector<std::string> slots_;
  std::vector<std::uint8_t> taken_;
  // Fenwick tree over "still in the pool" flags; rebuilt in one pass after appends, because
  // appends come in bulk from a scan and draws come one at a time.
  std::vector<std::uint32_t> tree_;
  bool tree_stale_ = false;
  std::size_t remaining_ = 0;
};

}  // namespace pictaro
