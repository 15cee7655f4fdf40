#pragma once
// Corvana's photo source: photo folders, the pool of pictures not handed out yet in this cycle and
// the photos already handed out, kept in "dirs.lis", "photos.lis" and "photosused.lis".
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "desktop/library/index_picker.h"
#include "desktop/library/path_pool.h"

namespace pictaro {

inline constexpr std::chrono::seconds kUsedListSaveGap{1};

class TPhotosLib {
 public:
  // `lists_folder` holds the list files. Starts with three empty lists; nothing is read yet.
  explicit TPhotosLib(std::string lists_folder,
                      std::unique_ptr<IndexPicker> picker = MakeClockSeededPicker());

  // Reads "dirs.lis", "photos.lis", "photosused.lis" (in this order) into the three lists. A
  // photo in both the pool and the used list (the used list was saved after the pool, before a
  // crash) stays out of the pool.
  // A missing file is an empty list; other read failures throw FileError.
  void LoadLists();
  // Writes the three lists to their files, in the same order. Throws FileError at the first file
  // that cannot be written; that file keeps its old content.
  void SaveLists() const;
  // Writes "photosused.lis" durably when photos were drawn since it was last written, but not
  // sooner than kUsedListSaveGap after the last write: however often photos are drawn, the cycle
  // costs at most one small write a second and a crash loses at most the last second's draws.
  // Returns whether it wrote. Throws FileError; the draws then wait for the next call.
  bool SaveUsedListIfDue(std::chrono::steady_clock::time_point now);

  bool NoPhotoFolders() const { return dirs_.empty(); }
  // Reads "dirs.lis" again and rebuilds the pool; the used list stays.
  void ReloadDirs();
  // Refills the pool with every picture of the folders that is not in the used list.
  void ScanPhotos();
  // A random photo of the pool, never one handed out before in this cycle. An empty pool is
  // scanned again without the used photos; a new cycle starts when that leaves it empty too. Empty when no photo is available, including when every path left in
  // the pool named a file that has gone.
  std::string NextPhoto();

  const std::vector<std::string>& Dirs() const { return dirs_; }
  std::vector<std::string> Photos() const { return photos_.Entries(); }
  std::size_t PhotoCount() const { return photos_.size(); }
  const std::vector<std::string>& PhotosUsed() const { return photos_used_; }

 private:
  std::string ListPath(std::string_view name) const;
  void SetUsed(std::vector<std::string> used);
  void AddUsed(const std::string& path);
  bool IsUsed(const std::string& path) const;

  std::string lists_folder_;
  std::unique_ptr<IndexPicker> picker_;
  std::vector<std::string> dirs_;
  PathPool photos_;
  std::vector<std::string> photos_used_;
  std::unordered_set<std::string> used_folded_;  // FoldCase of every entry of photos_used_
  bool used_unsaved_ = false;  // photos_used_ changed since "photosused.lis" was read or written
  std::optional<std::chrono::steady_clock::time_point> used_saved_at_;
};

}  // namespace pictaro
