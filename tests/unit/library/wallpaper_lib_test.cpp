/*
 * Tests TWallpaperLib, which draws wallpapers from a pool scanned from the folders named in
 * wallpaper.lis. The fixture makes program and wallpaper folders; Loaded writes wallpaper.lis and
 * calls LoadDirs, and Draw calls NextWallpaper repeatedly. The tests check extension filtering,
 * one or two pictures, how a new cycle avoids repeating the last wallpaper, and vanished files.
 * They also check that LoadDirs alone keeps the old pool until ScanWallpapers rebuilds it.
 */
#include "desktop/library/wallpaper_lib.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "desktop/library/list_file.h"
#include "library_test_support.h"

namespace pictaro {
namespace {

using testing::ScriptedPicker;
using testing::Sorted;
using testing::TempFolder;
using testing::Touch;
using Lines = std::vector<std::string>;

class WallpaperLibTest : public ::testing::Test {
 protected:
  // temp_ is declared first, so its folders exist before program_ and walls_ are set.
  WallpaperLibTest()
      : program_(temp_.MakeFolder("program")), walls_(temp_.MakeFolder("walls")) {}

  Lines MakeWallpapers(const Lines& names) const {
    Lines paths;
    for (const auto& name : names) {
      paths.push_back(walls_ + "/" + name);
      Touch(paths.back());
    }
    return paths;
  }

  TWallpaperLib Loaded(std::unique_ptr<IndexPicker> picker = MakeClockSeededPicker()) const {
    WriteListFile(program_ + "/wallpaper.lis", {walls_});
    TWallpaperLib lib(program_, std::move(picker));
    // Only LoadDirs runs here; tests that skip ScanWallpapers, such as SinglePictureIsKept, still
    // expect their draws to return the picture.
    lib.LoadDirs();
    return lib;
  }

  Lines Draw(TWallpaperLib& lib, int count) const {
    Lines drawn;
    for (int i = 0; i < count; ++i) drawn.push_back(lib.NextWallpaper());
    return drawn;
  }

  TempFolder temp_;
  std::string program_;
  std::string walls_;
};

TEST_F(WallpaperLibTest, NoFoldersGivesNoWallpaper) {
  TWallpaperLib lib(program_);
  lib.LoadDirs();  // "wallpaper.lis" does not exist
  EXPECT_EQ(Draw(lib, 3), (Lines{"", "", ""}));
  // Nothing was drawn, so there is no last wallpaper either.
  EXPECT_EQ(lib.LastWallpaper(), "");
}

TEST_F(WallpaperLibTest, ScanTakesPictureExtensionsOnly) {
  const Lines paths = MakeWallpapers({"A.JPG", "b.jpeg", "c.Png", "notes.txt", "d", "e.jpgx"});
  TWallpaperLib lib = Loaded();
  lib.ScanWallpapers();
  EXPECT_EQ(Sorted(lib.Wallpapers()), (Lines{paths[0], paths[1], paths[2]}));
}

TEST_F(WallpaperLibTest, SinglePictureIsKept) {
  const Lines paths = MakeWallpapers({"only.jpg"});
  TWallpaperLib lib = Loaded();
  // With one picture, every draw is expected to repeat it, even across cycles.
  EXPECT_EQ(Draw(lib, 4), Lines(4, paths[0]));
  EXPECT_EQ(lib.LastWallpaper(), paths[0]);
}

// Also the case test: two names that differ only in case are two wallpapers.
TEST_F(WallpaperLibTest, TwoPicturesAlternateStrictly) {
  for (const Lines& names : {Lines{"a.jpg", "b.png"}, Lines{"Sea.jpg", "sea.JPG"}}) {
    // The folder is emptied between the two name sets so each run sees only its own two files.
    std::filesystem::remove_all(walls_);
    std::filesystem::create_directory(walls_);
    const Lines paths = MakeWallpapers(names);
    TWallpaperLib lib = Loaded();
    const Lines drawn = Draw(lib, 12);
    EXPECT_EQ(Sorted({drawn[0], drawn[1]}), paths);
    // Each draw must equal the one from two draws before, so the two pictures alternate and no new
    // cycle starts with the picture just shown.
    for (std::size_t i = 2; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], drawn[i - 2]) << i;
  }
}

TEST_F(WallpaperLibTest, NewCycleDropsTheLastWallpaper) {
  MakeWallpapers({"a.jpg", "b.jpg", "c.jpg"});
  // Cycle one takes the pool in order; cycle two draws the last one first (index 2).
  TWallpaperLib lib =
      Loaded(std::make_unique<ScriptedPicker>(std::deque<std::size_t>{0, 0, 0, 2, 0, 0}));
  lib.ScanWallpapers();
  const Lines pool = lib.Wallpapers();
  EXPECT_EQ(Draw(lib, 3), pool);
  // Index 2 lands on the third wallpaper, the one just shown, which is dropped; the next index 0
  // gives the first, leaving only the second.
  EXPECT_EQ(lib.NextWallpaper(), pool[0]);
  EXPECT_EQ(lib.Wallpapers(), Lines{pool[1]});
  EXPECT_EQ(lib.NextWallpaper(), pool[1]);
  EXPECT_TRUE(lib.Wallpapers().empty());
}

TEST_F(WallpaperLibTest, VanishedFilesAreSkipped) {
  MakeWallpapers({"a.jpg", "b.jpg"});
  TWallpaperLib lib = Loaded(std::make_unique<ScriptedPicker>(std::deque<std::size_t>{0, 0}));
  lib.ScanWallpapers();
  const Lines pool = lib.Wallpapers();
  std::filesystem::remove(pool[0]);
  // The first 0 hits the removed file, which is skipped, and the second 0 returns the other
  // picture.
  EXPECT_EQ(lib.NextWallpaper(), pool[1]);
}

TEST_F(WallpaperLibTest, RunningOutOnVanishedFilesGivesNoWallpaper) {
  const Lines paths = MakeWallpapers({"a.jpg", "b.jpg"});
  // This folder has a picture extension; after both files vanish it is all that could be drawn,
  // yet the draw must still give an empty string.
  temp_.MakeFolder("walls/folder.png");
  TWallpaperLib lib = Loaded();
  const std::string first = lib.NextWallpaper();
  std::filesystem::remove(paths[0]);
  std::filesystem::remove(paths[1]);
  EXPECT_EQ(lib.NextWallpaper(), "");
  // A draw that finds nothing leaves the last wallpaper unchanged.
  EXPECT_EQ(lib.LastWallpaper(), first);
}

TEST_F(WallpaperLibTest, LoadDirsLeavesPoolAndScanRebuildsIt) {
  const Lines paths = MakeWallpapers({"a.jpg", "b.jpg"});
  TWallpaperLib lib = Loaded();
  const std::string first = lib.NextWallpaper();
  const std::string other = temp_.MakeFolder("other");
  Touch(other + "/c.gif");
  WriteListFile(program_ + "/wallpaper.lis", {other});
  lib.LoadDirs();
  EXPECT_EQ(lib.Dirs(), Lines{other});
  // LoadDirs has replaced the folder list, but the pool still holds the one picture not yet drawn.
  EXPECT_EQ(lib.Wallpapers().size(), 1u);
  lib.ScanWallpapers();
  EXPECT_EQ(lib.Wallpapers(), Lines{other + "/c.gif"});
  // Rescanning does not reset the last wallpaper.
  EXPECT_EQ(lib.LastWallpaper(), first);
}

}  // namespace
}  // namespace pictaro
