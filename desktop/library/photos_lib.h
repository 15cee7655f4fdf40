#pragma once
// Corvana's photo source: photo folders, the pool of pictures not handed out yet in this cycle and
// the photos already handed out, kept in "dirs.lis", "photos.lis" and "photosused.lis".
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "desktop/library/index_picker.h"
#include "desktop/library/path_pool.h"

namespace pictaro {

class TPhotosLib {
 public:
  // `lists_folder` holds the list files. Starts with three empty lists; nothing is read yet.
  explicit TPhotosLib(std::string lists_folder,
                      std::unique_ptr<IndexPicker> picker = MakeClockSeededPicker());

  // Reads "dirs.lis", "photos.lis", "photosused.lis" (in this order) into the three lists.
  // A missing file is an empty list; other read failures throw FileError.
  void LoadLists();
  // Writes the three lists to their files, in the same order. Throws FileError at the first file
  // that cannot be written; that file keeps its old content.
  void SaveLists() const;

  bool NoPhotoFolders() const { return dirs_.empty(); }
  // Reads "dirs.lis" again and rebuilds the pool; the used list stays.
  void ReloadDirs();
  // Refills the pool with every picture of the folders that is not in the used list.
  void ScanPhotos();
  // A random photo of the pool, never one handed out before in this cycle; a new cycle starts
  // when the pool is empty. Empty when no photo is available, including when every path left in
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
};

}  // namespace pictaro
