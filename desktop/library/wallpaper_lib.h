#pragma once
// Corvana's background source: wallpaper folders from "wallpaper.lis" and a pool of their
// pictures that lives for one run, handed out at random, never the same path twice in a row.
#include <memory>
#include <string>
#include <vector>

#include "desktop/library/index_picker.h"
#include "desktop/library/path_pool.h"

namespace pictaro {

class TWallpaperLib {
 public:
  // `lists_folder` holds "wallpaper.lis". Starts with no folders, an empty pool and no last
  // wallpaper; nothing is read yet.
  explicit TWallpaperLib(std::string lists_folder,
                         std::unique_ptr<IndexPicker> picker = MakeClockSeededPicker());

  // Reads "wallpaper.lis" into the folder list; the pool is left alone. A missing file is an
  // empty list; other read failures throw FileError.
  void LoadDirs();
  // Refills the pool with every picture of the folders.
  void ScanWallpapers();
  // A random wallpaper of the pool that differs (exactly, case included) from the last one
  // returned; the last one again when it is the only picture; empty when there is no picture or
  // the pool ran out on files that have gone.
  std::string NextWallpaper();

  const std::vector<std::string>& Dirs() const { return dirs_; }
  std::vector<std::string> Wallpapers() const { return wallpapers_.Entries(); }
  const std::string& LastWallpaper() const { return last_wallpaper_; }

 private:
  std::string lists_folder_;
  std::unique_ptr<IndexPicker> picker_;
  std::vector<std::string> dirs_;
  PathPool wallpapers_;
  std::string last_wallpaper_;
};

}  // namespace pictaro
