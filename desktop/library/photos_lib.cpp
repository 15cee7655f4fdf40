#include "desktop/library/photos_lib.h"

#include "desktop/library/case_fold.h"
#include "desktop/library/list_file.h"
#include "desktop/library/picture_folder_scan.h"
#include "model/core/file_io.h"

namespace pictaro {

TPhotosLib::TPhotosLib(std::string lists_folder, std::unique_ptr<IndexPicker> picker)
    : lists_folder_(std::move(lists_folder)), picker_(std::move(picker)) {}

std::string TPhotosLib::ListPath(std::string_view name) const {
  return JoinPath(lists_folder_, name);
}

void TPhotosLib::LoadLists() {
  dirs_ = ReadListFile(ListPath(kDirsListFile));
  photos_.Assign(ReadListFile(ListPath(kPhotosListFile)));
  SetUsed(ReadListFile(ListPath(kPhotosUsedListFile)));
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
  if (photos_.empty()) {
    SetUsed({});
    ScanPhotos();
  }
  while (!photos_.empty()) {
    std::string photo = photos_.TakeAt(picker_->Pick(photos_.size()));
    AddUsed(photo);
    if (FileExists(photo)) return photo;
  }
  // Only vanished files were left: callers know the empty string as "no photo".
  return {};
}

void TPhotosLib::SetUsed(std::vector<std::string> used) {
  photos_used_ = std::move(used);
  used_folded_.clear();
  used_folded_.reserve(photos_used_.size());
  for (const auto& path : photos_used_) used_folded_.insert(FoldCase(path));
}

void TPhotosLib::AddUsed(const std::string& path) {
  photos_used_.push_back(path);
  used_folded_.insert(FoldCase(path));
}

bool TPhotosLib::IsUsed(const std::string& path) const {
  return !used_folded_.empty() && used_folded_.contains(FoldCase(path));
}

}  // namespace pictaro
