/*
 * Keeps the photo cycle: the folder list, a PathPool of photos not drawn yet, and the used list
 * with a case-folded set for lookups. LoadLists and SaveLists carry the three lists to and from
 * their files. NextPhoto draws from the pool, rescans or starts a new cycle when it is empty, and
 * records each draw as used. SaveUsedListIfDue writes that used list at most once per
 * kUsedListSaveGap. SetUsed and AddUsed keep `used_folded_` in step with `photos_used_` and mark
 * it unsaved.
 */
#include "desktop/library/photos_lib.h"

#include "desktop/library/case_fold.h"
#include "desktop/library/list_file.h"
#include "desktop/library/picture_folder_scan.h"
#include "model/core/debug_trace.h"
#include "model/core/file_io.h"

namespace pictaro {

TPhotosLib::TPhotosLib(std::string lists_folder, std::unique_ptr<IndexPicker> picker)
    : lists_folder_(std::move(lists_folder)), picker_(std::move(picker)) {}

std::string TPhotosLib::ListPath(std::string_view name) const {
  return JoinPath(lists_folder_, name);
}

void TPhotosLib::LoadLists() {
  dirs_ = ReadListFile(ListPath(kDirsListFile));
  std::vector<std::string> pool = ReadListFile(ListPath(kPhotosListFile));
  // The used list must be loaded before the pool is filtered against it.
  SetUsed(ReadListFile(ListPath(kPhotosUsedListFile)));
  std::erase_if(pool, [this](const std::string& path) { return IsUsed(path); });
  photos_.Assign(std::move(pool));
  // SetUsed marked the list unsaved, but it now matches its file.
  used_unsaved_ = false;
}

bool TPhotosLib::SaveUsedListIfDue(std::chrono::steady_clock::time_point now) {
  if (!used_unsaved_) return false;
  // With no earlier write the first save is never held back.
  if (used_saved_at_ && now - *used_saved_at_ < kUsedListSaveGap) return false;
  WriteListFile(ListPath(kPhotosUsedListFile), photos_used_);
  used_unsaved_ = false;
  used_saved_at_ = now;
  return true;
}

void TPhotosLib::SaveLists() const {
  WriteListFile(ListPath(kDirsListFile), dirs_);
  WriteListFile(ListPath(kPhotosListFile), photos_.Entries());
  WriteListFile(ListPath(kPhotosUsedListFile), photos_used_);
}

void TPhotosLib::ReloadDirs() {
  dirs_ = ReadListFile(ListPath(kDirsListFile));
  photos_.Clear();
  ScanPhotos();
}

void TPhotosLib::ScanPhotos() {
  photos_.Clear();
  for (const auto& dir : dirs_) {
    ScanPictureFolder(dir, [this](std::string&& path) {
      if (!IsUsed(path)) photos_.Append(std::move(path));
    });
  }
}

std::string TPhotosLib::NextPhoto() {
  // An empty pool is first filled from the folders without the used photos: a pool list that
  // was never saved (a crash before the first clean exit) must not end the cycle.
  if (photos_.empty() && !photos_used_.empty()) ScanPhotos();
  // Either there was no used list, or the rescan without used photos found nothing: clear the used
  // list and start a new cycle over every picture.
  if (photos_.empty()) {
    SetUsed({});
    ScanPhotos();
  }
  while (!photos_.empty()) {
    std::string photo = photos_.TakeAt(picker_->Pick(photos_.size()));
    // Marked used before the existence check, so a vanished path is not drawn again this cycle.
    AddUsed(photo);
    if (FileExists(photo)) {
      DebugNote("photo drawn: " + photo);
      return photo;
    }
  }
  // Only vanished files were left: callers know the empty string as "no photo".
  return {};
}

void TPhotosLib::SetUsed(std::vector<std::string> used) {
  photos_used_ = std::move(used);
  used_unsaved_ = true;
  used_folded_.clear();
  used_folded_.reserve(photos_used_.size());
  for (const auto& path : photos_used_) used_folded_.insert(FoldCase(path));
}

void TPhotosLib::AddUsed(const std::string& path) {
  photos_used_.push_back(path);
  used_unsaved_ = true;
  used_folded_.insert(FoldCase(path));
}

bool TPhotosLib::IsUsed(const std::string& path) const {
  // With nothing used, no path needs folding.
  return !used_folded_.empty() && used_folded_.contains(FoldCase(path));
}

}  // namespace pictaro
