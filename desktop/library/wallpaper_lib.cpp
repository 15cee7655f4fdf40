#include "desktop/library/wallpaper_lib.h"

#include "desktop/library/list_file.h"
#include "desktop/library/picture_folder_scan.h"
#include "model/core/file_io.h"

namespace pictaro {

TWallpaperLib::TWallpaperLib(std::string lists_folder, std::unique_ptr<IndexPicker> picker)
    : lists_folder_(std::move(lists_folder)), picker_(std::move(picker)) {}

void TWallpaperLib::LoadDirs() {
  dirs_ = ReadListFile(JoinPath(lists_folder_, kWallpaperListFile));
}

void TWallpaperLib::ScanWallpapers() {
  wallpapers_.Clear();
  for (const auto& dir : dirs_)
    ScanPictureFolder(dir, [this](std::string&& path) { wallpapers_.Append(std::move(path)); });
}

std::string TWallpaperLib::NextWallpaper() {
  if (wallpapers_.empty()) ScanWallpapers();
  std::string wallpaper;
  bool exists = false;
  while (!wallpapers_.empty()) {
    wallpaper = wallpapers_.TakeAt(picker_->Pick(wallpapers_.size()));
    exists = FileExists(wallpaper);
    if (exists && wallpaper != last_wallpaper_) {
      last_wallpaper_ = wallpaper;
      return wallpaper;
    }
  }
  // The pool ran out. The last wallpaper drawn again keeps a lone picture as background; a path
  // whose file has gone is no picture, and the empty string sends callers to the user's own.
  return exists ? wallpaper : std::string();
}

}  // namespace pictaro
