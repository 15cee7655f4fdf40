/*
 * Tests TPhotosLib, which keeps a folder list, a pool of photos not yet shown and a used list, all
 * backed by list files in a program folder. The fixture makes a program folder and a photo folder;
 * Scanned writes dirs.lis, then calls LoadLists before ScanPhotos. The tests expect NextPhoto to
 * move each drawn path from the pool to the used list and to start a new cycle once the pool is
 * empty. They also cover scan filtering and order, vanished files, case-blind used checks, saving
 * and reloading, throttled used-list saves and failed writes.
 */
#include "desktop/library/photos_lib.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "desktop/library/list_file.h"
#include "library_test_support.h"
#include "model/core/error.h"

namespace pictaro {
namespace {

using testing::ReadBytes;
using testing::WriteUnderFileSizeLimit;
using testing::ScriptedPicker;
using testing::Sorted;
using testing::TempFolder;
using testing::Touch;
using testing::WriteBytes;
using Lines = std::vector<std::string>;

class PhotosLibTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and temp_ is declared first, so its folder
  // exists before the two subfolders are made.
  PhotosLibTest() : program_(temp_.MakeFolder("program")), photos_(temp_.MakeFolder("photos")) {}

  void WriteDirs(const Lines& dirs) const { WriteListFile(program_ + "/dirs.lis", dirs); }

  // Files in the photo folder; returns their full paths.
  Lines MakePhotos(const Lines& names) const {
    Lines paths;
    for (const auto& name : names) {
      paths.push_back(photos_ + "/" + name);
      Touch(paths.back());
    }
    return paths;
  }

  // A library on the photo folder with its lists loaded and its pool scanned.
  TPhotosLib Scanned(std::unique_ptr<IndexPicker> picker = MakeClockSeededPicker()) const {
    // This overwrites dirs.lis with the photo folder alone, replacing any earlier WriteDirs.
    WriteDirs({photos_});
    TPhotosLib lib(program_, std::move(picker));
    lib.LoadLists();
    lib.ScanPhotos();
    return lib;
  }

  TempFolder temp_;
  std::string program_;
  std::string photos_;
};

TEST_F(PhotosLibTest, NoFoldersGivesNoPhoto) {
  TPhotosLib lib(program_);
  lib.LoadLists();  // no list file exists yet
  EXPECT_TRUE(lib.NoPhotoFolders());
  // Repeated draws on a library with no folders keep returning an empty string.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lib.NextPhoto(), "");
}

// Names with a line end are left out too: a list file could not hold them.
TEST_F(PhotosLibTest, ScanTakesPictureExtensionsOnly) {
  const Lines paths =
      MakePhotos({"A.JPG", "b.jpeg", "c.Png", "notes.txt", "d", "two\nlines.jpg", "cr\r.png"});
  const TPhotosLib lib = Scanned();
  EXPECT_FALSE(lib.NoPhotoFolders());
  // Only the three names with picture extensions remain; Sorted is needed because the scan follows
  // directory order.
  EXPECT_EQ(Sorted(lib.Photos()), (Lines{paths[0], paths[1], paths[2]}));
}

TEST_F(PhotosLibTest, ScanFollowsDirectoryOrderAndFolderListOrder) {
  MakePhotos({"1.jpg", "2.gif", "3.png", "4.bmp", "5.tif", "6.psd"});
  Lines directory_order;
  // The raw readdir order is recorded so the expectation does not depend on how the file system
  // orders entries.
  DIR* dir = ::opendir(photos_.c_str());
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") directory_order.push_back(photos_ + "/" + name);
  }
  ::closedir(dir);
  const std::string second = temp_.MakeFolder("second");
  Touch(second + "/z.jpg");
  // The missing folder adds nothing, second with a trailing slash still yields second + "/z.jpg",
  // and the photo folder listed twice is scanned twice.
  WriteDirs({second + "/", photos_, "/no/such/folder", photos_});
  TPhotosLib lib(program_);
  lib.LoadLists();
  lib.ScanPhotos();
  Lines expected = {second + "/z.jpg"};
  expected.insert(expected.end(), directory_order.begin(), directory_order.end());
  expected.insert(expected.end(), directory_order.begin(), directory_order.end());
  EXPECT_EQ(lib.Photos(), expected);
}

TEST_F(PhotosLibTest, CycleHandsOutEveryPhotoOnceThenStartsOver) {
  const Lines paths = MakePhotos({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
  TPhotosLib lib = Scanned();
  Lines drawn;
  for (std::size_t i = 0; i < paths.size(); ++i) drawn.push_back(lib.NextPhoto());
  EXPECT_EQ(Sorted(drawn), paths);
  // The used list keeps draw order.
  EXPECT_EQ(lib.PhotosUsed(), drawn);
  const std::string next = lib.NextPhoto();
  EXPECT_TRUE(std::count(paths.begin(), paths.end(), next)) << next;
  EXPECT_EQ(lib.PhotosUsed(), Lines{next});
  // The sixth draw clears the used list and refills the pool, so 5 photos minus the one just drawn
  // leaves 4.
  EXPECT_EQ(lib.PhotoCount(), paths.size() - 1);
}

TEST_F(PhotosLibTest, VanishedFileIsRecordedAsUsedAndSkipped) {
  const Lines paths = MakePhotos({"a.jpg", "b.jpg"});
  // Two draws of index 0: the first hits the removed file, which is recorded as used and skipped,
  // and the second returns the other photo.
  TPhotosLib lib = Scanned(std::make_unique<ScriptedPicker>(std::deque<std::size_t>{0, 0}));
  const Lines pool = lib.Photos();
  std::filesystem::remove(pool[0]);
  EXPECT_EQ(lib.NextPhoto(), pool[1]);
  EXPECT_EQ(lib.PhotosUsed(), pool);
  EXPECT_EQ(lib.PhotoCount(), 0u);
}

TEST_F(PhotosLibTest, PoolOfVanishedFilesGivesNoPhoto) {
  MakePhotos({"a.jpg", "b.jpg"});
  TPhotosLib lib = Scanned();
  const Lines pool = lib.Photos();
  for (const auto& path : pool) std::filesystem::remove(path);
  EXPECT_EQ(lib.NextPhoto(), "");
  // Every vanished entry ends up in the used list, in whatever order it was drawn.
  EXPECT_EQ(Sorted(lib.PhotosUsed()), Sorted(pool));
}

TEST_F(PhotosLibTest, FolderNamedLikePictureIsPooledButNeverReturned) {
  const std::string holiday = temp_.MakeFolder("photos/holiday.jpg");
  const Lines paths = MakePhotos({"x.jpg"});
  TPhotosLib lib = Scanned(std::make_unique<ScriptedPicker>(std::deque<std::size_t>{0, 0}));
  EXPECT_EQ(Sorted(lib.Photos()), Sorted({holiday, paths[0]}));
  // The scan order from this library lets the script aim the first draw of a fresh library at the
  // folder.
  const std::size_t holiday_index = lib.Photos()[0] == holiday ? 0 : 1;
  // The first draw takes the folder, which is recorded as used but not returned; index 0 then
  // takes the only photo left.
  lib = Scanned(std::make_unique<ScriptedPicker>(std::deque<std::size_t>{holiday_index, 0}));
  EXPECT_EQ(lib.NextPhoto(), paths[0]);
  EXPECT_EQ(lib.PhotosUsed(), (Lines{holiday, paths[0]}));
}

TEST_F(PhotosLibTest, UsedTestIgnoresLetterCase) {
  const Lines paths = MakePhotos({"Sun.JPG", "\xC3\x89t\xC3\xA9.png", "moon.jpg"});
  WriteListFile(program_ + "/photosused.lis",
                {photos_ + "/sUN.jpg", photos_ + "/\xC3\xA9T\xC3\x89.PNG"});
  const TPhotosLib lib = Scanned();
  EXPECT_EQ(lib.Photos(), Lines{paths[2]});
}

TEST_F(PhotosLibTest, ReloadDirsRebuildsPoolWithoutUsedPhotos) {
  const Lines paths = MakePhotos({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
  TPhotosLib lib = Scanned();
  const std::string first = lib.NextPhoto();
  const std::string second = lib.NextPhoto();
  const std::string other = temp_.MakeFolder("other");
  Touch(other + "/new.png");
  WriteDirs({photos_, other});
  // Photos already drawn must stay in the used list and out of the rebuilt pool, while the new
  // folder's photo joins it.
  lib.ReloadDirs();
  EXPECT_EQ(lib.Dirs(), (Lines{photos_, other}));
  EXPECT_EQ(lib.PhotosUsed(), (Lines{first, second}));
  Lines expected = {other + "/new.png"};
  for (const auto& path : paths)
    if (path != first && path != second) expected.push_back(path);
  EXPECT_EQ(Sorted(lib.Photos()), Sorted(expected));
}

TEST_F(PhotosLibTest, SaveListsWritesListOrderWithCrLf) {
  MakePhotos({"a.jpg", "b.jpg", "c.jpg"});
  // One scripted draw of index 0 makes pool[0] the used photo, so each list's bytes are known in
  // advance.
  TPhotosLib lib = Scanned(std::make_unique<ScriptedPicker>(std::deque<std::size_t>{0}));
  const Lines pool = lib.Photos();
  EXPECT_EQ(lib.NextPhoto(), pool[0]);
  lib.SaveLists();
  EXPECT_EQ(ReadBytes(program_ + "/dirs.lis"), photos_ + "\r\n");
  EXPECT_EQ(ReadBytes(program_ + "/photos.lis"), pool[1] + "\r\n" + pool[2] + "\r\n");
  EXPECT_EQ(ReadBytes(program_ + "/photosused.lis"), pool[0] + "\r\n");
}

TEST_F(PhotosLibTest, LoadListsAcceptsEveryLineEnd) {
  // Each file mixes CR, LF and CR LF ends, and the empty line in photos.lis must be dropped.
  WriteBytes(program_ + "/dirs.lis", "/d1\r/d2\n/d3");
  WriteBytes(program_ + "/photos.lis", "/p1\r\n\r\n/p2\n");
  WriteBytes(program_ + "/photosused.lis", "/u1\r");
  TPhotosLib lib(program_);
  lib.LoadLists();
  EXPECT_EQ(lib.Dirs(), (Lines{"/d1", "/d2", "/d3"}));
  EXPECT_EQ(lib.Photos(), (Lines{"/p1", "/p2"}));
  EXPECT_EQ(lib.PhotosUsed(), Lines{"/u1"});
}

TEST_F(PhotosLibTest, RestartInMidCycleContinuesTheCycle) {
  const Lines paths = MakePhotos({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
  Lines drawn;
  Lines pool_at_shutdown;
  {
    TPhotosLib lib = Scanned();
    drawn.push_back(lib.NextPhoto());
    drawn.push_back(lib.NextPhoto());
    pool_at_shutdown = lib.Photos();
    // This saves at a clean exit; the block then destroys this library before the restart.
    lib.SaveLists();
  }
  // The photo is added after the save, so it is absent from the saved pool.
  const std::string added = MakePhotos({"new.jpg"})[0];
  TPhotosLib lib(program_);
  lib.LoadLists();
  EXPECT_EQ(lib.Photos(), pool_at_shutdown);
  EXPECT_EQ(lib.PhotosUsed(), drawn);
  for (int i = 0; i < 3; ++i) drawn.push_back(lib.NextPhoto());
  EXPECT_EQ(Sorted(drawn), paths);
  // The photo added meanwhile comes before the cycle starts again over all six.
  EXPECT_EQ(lib.NextPhoto(), added);
  lib.NextPhoto();
  // After the new cycle's first draw the pool holds five of the six photos, which equals
  // paths.size().
  EXPECT_EQ(lib.PhotoCount(), paths.size());
  EXPECT_EQ(lib.PhotosUsed().size(), 1u);
}

// The used list reaches the disk after the draws, at most once a second; a start after a crash
// (its pool list from an earlier exit) then draws none of them again.
TEST_F(PhotosLibTest, DrawsReachTheUsedListAtMostOnceASecondAndSurviveACrash) {
  using namespace std::chrono_literals;
  const Lines paths = MakePhotos({"a.jpg", "b.jpg", "c.jpg"});
  const std::string used = program_ + "/photosused.lis";
  TPhotosLib lib = Scanned();
  lib.SaveLists();  // the pool as an earlier clean exit left it
  // A made-up time point lets the test drive the clock instead of waiting.
  const auto t0 = std::chrono::steady_clock::time_point() + 100s;
  EXPECT_FALSE(lib.SaveUsedListIfDue(t0)) << "nothing drawn yet";
  const std::string first = lib.NextPhoto();
  EXPECT_TRUE(lib.SaveUsedListIfDue(t0));
  EXPECT_EQ(ReadBytes(used), first + "\r\n");
  const std::string second = lib.NextPhoto();
  // Only 999 ms after the last save, the write is not yet due, so the second draw stays in memory.
  EXPECT_FALSE(lib.SaveUsedListIfDue(t0 + 999ms));
  EXPECT_EQ(ReadBytes(used), first + "\r\n");
  // Exactly one second after the last save, the write is due.
  EXPECT_TRUE(lib.SaveUsedListIfDue(t0 + 1s));
  EXPECT_FALSE(lib.SaveUsedListIfDue(t0 + 5s)) << "nothing new to write";

  TPhotosLib restarted(program_);
  restarted.LoadLists();
  EXPECT_EQ(restarted.PhotosUsed(), (Lines{first, second}));
  Lines left = paths;
  std::erase(left, first);
  std::erase(left, second);
  // photos.lis still holds all three photos from the earlier save; the loaded used list removes
  // the two drawn, keeping the saved order.
  EXPECT_EQ(restarted.Photos(), left);
  // Only one photo is left, so any picker must return it.
  EXPECT_EQ(restarted.NextPhoto(), left[0]);
}

TEST_F(PhotosLibTest, SaveFailureIsReported) {
  // The program folder does not exist, so the first write fails.
  TPhotosLib lib(temp_.path() + "/no_such_program_folder");
  EXPECT_THROW(lib.SaveLists(), FileError);
}

using PhotosLibDeathTest = PhotosLibTest;

TEST_F(PhotosLibDeathTest, FailedSaveKeepsOldListsAndReports) {
  MakePhotos({"a.jpg"});
  TPhotosLib lib = Scanned();
  WriteBytes(program_ + "/photos.lis", "old photos\r\n");
  WriteBytes(program_ + "/photosused.lis", "old used\r\n");
  const std::string old_dirs = ReadBytes(program_ + "/dirs.lis");
  // Under the 4-byte limit, dirs.lis is the file named in the error, and none of the three files
  // may change.
  EXPECT_EXIT(WriteUnderFileSizeLimit([&] { lib.SaveLists(); }),
      ::testing::ExitedWithCode(0), "Cannot write .*dirs\\.lis");
  EXPECT_EQ(ReadBytes(program_ + "/dirs.lis"), old_dirs);
  EXPECT_EQ(ReadBytes(program_ + "/photos.lis"), "old photos\r\n");
  EXPECT_EQ(ReadBytes(program_ + "/photosused.lis"), "old used\r\n");
}

}  // namespace
}  // namespace pictaro
