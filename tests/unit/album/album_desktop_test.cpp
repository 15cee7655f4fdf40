#include "desktop/album/album_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "album_world.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

using testing::AlbumWorld;
using testing::FirstDifference;
using testing::SolidBitmap;

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

Bitmap Load(const std::string& path) {
  Bitmap bitmap;
  LoadPictureByExtension(path, bitmap);
  return bitmap;
}

class AlbumDesktopTest : public ::testing::Test {
 protected:
  AlbumWorld w;
};

// ---- ComposeAlbum ----

TEST_F(AlbumDesktopTest, ComposeAlbumPlacesSlotsFromTheRightEdgeAndCentresPortraits) {
  // Slot 0: landscape photo filling its 200 x 100 box at x = 1280 - 300 = 980.
  // Slot 1: portrait photo fitted to 75 x 100 in a 200 x 100 box at x = 1280 - 100 = 1180,
  // centred by (200 - 75) div 2 = 62 to x = 1242.
  w.SetLayout({{300, 50, 200, 100}, {100, 50, 200, 100}});
  w.SetPhotos({w.WritePicture(w.program() + "land.png", SolidBitmap(400, 200, kRed)),
               w.WritePicture(w.program() + "port.png", SolidBitmap(300, 400, kGreen))});
  w.album->ComposeAlbum();

  const Bitmap mark = Load(w.albumFile());
  ASSERT_EQ(mark.width(), 1317 - 980);
  ASSERT_EQ(mark.height(), 100);
  ASSERT_TRUE(mark.hasAlpha());
  EXPECT_EQ(mark.pixel(0, 0), kRed);
  EXPECT_EQ(mark.alphaAt(199, 99), 255);
  EXPECT_EQ(mark.alphaAt(200, 0), 0);
  EXPECT_EQ(mark.alphaAt(261, 0), 0);
  EXPECT_EQ(mark.pixel(262, 0), kGreen);
  EXPECT_EQ(mark.pixel(336, 99), kGreen);
  EXPECT_EQ(w.SlotPhotos[0], w.photos[0]);
  EXPECT_EQ(w.SlotPhotos[1], w.photos[1]);
  EXPECT_EQ(w.LastPhotoChange, w.clock.Now());
}

TEST_F(AlbumDesktopTest, EmptyPhotoLibraryPutsThePlaceholderInEverySlot) {
  std::filesystem::copy_file(std::string(PICTARO_SOURCE_DIR) + "/data/app/VarPhoto.JPG",
                             w.program() + "VarPhoto.JPG");
  w.SetLayout({{300, 0, 80, 60}, {200, 0, 80, 60}, {100, 0, 80, 60}});
  w.album->ComposeAlbum();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.SlotPhotos[i], w.program() + "VarPhoto.JPG");
  EXPECT_EQ(w.SlotPhotos[3], "");
  const Bitmap mark = Load(w.albumFile());
  EXPECT_EQ(mark.width(), 280);
  EXPECT_EQ(mark.height(), 60);
  EXPECT_EQ(mark.alphaAt(0, 0), 255);
  EXPECT_EQ(mark.alphaAt(279, 59), 255);
}

TEST_F(AlbumDesktopTest, LayoutWithoutSlotsGivesOneTransparentPixelAndKeepsSlotPhotos) {
  w.SlotPhotos[0] = "/earlier/photo.png";
  w.album->ComposeAlbum();
  const Bitmap mark = Load(w.albumFile());
  EXPECT_EQ(mark.width(), 1);
  EXPECT_EQ(mark.height(), 1);
  EXPECT_EQ(mark.alphaAt(0, 0), 0);
  EXPECT_EQ(w.SlotPhotos[0], "/earlier/photo.png");
  EXPECT_EQ(w.photosDrawn, 0);
}

TEST_F(AlbumDesktopTest, OnlyTheFirst200SlotsAreComposedAndRecorded) {
  std::vector<TRect> slots;
  for (int i = 0; i < 203; ++i) slots.push_back({1000 - 4 * i, 0, 4, 4});
  w.SetLayout(slots);
  const std::string one = w.WritePicture(w.program() + "dot.png", SolidBitmap(4, 4, kRed));
  w.SetPhotos(std::vector<std::string>(203, one));
  w.album->ComposeAlbum();
  EXPECT_EQ(w.photosDrawn, 200);
  for (const std::string& photo : w.SlotPhotos) EXPECT_EQ(photo, one);
  EXPECT_EQ(Load(w.albumFile()).width(), 800);  // slots 0..199 side by side
}

TEST_F(AlbumDesktopTest, ShadowSettingGivesEverySlotItsShadowMargin) {
  w.config.SetAddShadow(true);
  w.SetLayout({{300, 0, 200, 150}});
  w.SetPhotos({w.WritePicture(w.program() + "p.png", SolidBitmap(1600, 1200, kRed))});
  w.album->ComposeAlbum();
  const Bitmap mark = Load(w.albumFile());
  EXPECT_EQ(mark.width(), 228);
  EXPECT_EQ(mark.height(), 178);
  EXPECT_EQ(mark.pixel(14, 14), kRed);
  EXPECT_EQ(mark.alphaAt(0, 0), 0);
}

TEST_F(AlbumDesktopTest, LaterSlotCoversAnEarlierOneInMarkPng) {
  w.SetLayout({{300, 0, 100, 100}, {250, 0, 100, 100}});
  w.SetPhotos({w.WritePicture(w.program() + "a.png", SolidBitmap(100, 100, kRed)),
               w.WritePicture(w.program() + "b.png", SolidBitmap(100, 100, kGreen))});
  w.album->ComposeAlbum();
  const Bitmap mark = Load(w.albumFile());
  EXPECT_EQ(mark.pixel(49, 0), kRed);
  EXPECT_EQ(mark.pixel(50, 0), kGreen);
}

TEST_F(AlbumDesktopTest, FailedAlbumWriteStillRestartsThePhotoInterval) {
  std::filesystem::remove_all(w.albums());
  EXPECT_THROW(w.album->ComposeAlbum(), Error);
  EXPECT_EQ(w.LastPhotoChange, w.clock.Now());
}

// ---- ComposeWallpaper ----

TEST_F(AlbumDesktopTest, MissingMarkPngKeepsThePreviousWallpaperFile) {
  WriteFileAtomically(w.wallpaperFile(), "previous wallpaper");
  w.album->ComposeWallpaper("", 0);
  EXPECT_EQ(ReadWholeFile(w.wallpaperFile()), "previous wallpaper");
}

// A wallpaper that cannot be written (here a folder in its place; a full disk alike) is reported
// once, naming the albums folder and the reason, and nothing is installed in its stead.
TEST_F(AlbumDesktopTest, AWallpaperThatCannotBeWrittenIsReportedOnce) {
  w.desktop.shown = {"/pictures/mine.jpg", 0, 0};
  w.album->ComposeAlbum();
  std::filesystem::create_directory(w.wallpaperFile());
  std::vector<std::string> reports;
  for (int tick = 0; tick < 3; ++tick) {
    w.album->Tick([&](const std::string& error) { reports.push_back(error); });
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("The album cannot be put on the desktop"), std::string::npos);
  EXPECT_NE(reports[0].find(w.albums()), std::string::npos) << reports[0];
  EXPECT_EQ(w.desktop.shown.path, "/pictures/mine.jpg");
}

TEST_F(AlbumDesktopTest, WallpaperIsTheScreenWithTheAlbumOverTheDesktopColour) {
  w.screen = testing::OneScreen(320, 200);
  w.SetLayout({{100, 10, 40, 20}}, /*offsetX=*/5, /*offsetY=*/7);
  w.SetPhotos({w.WritePicture(w.program() + "p.png", SolidBitmap(40, 20, kRed))});
  w.album->ComposeAlbum();
  w.album->ComposeWallpaper(w.program() + "none.png", 0);
  const Bitmap wallpaper = Load(w.wallpaperFile());
  ASSERT_EQ(wallpaper.width(), 320);
  ASSERT_EQ(wallpaper.height(), 200);
  // mark.png is the slot only: 40 x 20, placed at (320 - 40 - 5, 7).
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool album = x >= 275 && x < 315 && y >= 7 && y < 27;
      ASSERT_EQ(wallpaper.pixel(x, y), album ? kRed : w.desktop.colour) << x << "," << y;
    }
  }
}

// ---- ChangePhotos ----

class ChangePhotosTest : public AlbumDesktopTest {
 protected:
  // Two shadowed slots of patterned photos, one reaching past the screen's top, blended at 75 %
  // over a patterned original wallpaper: every pixel of the result depends on the album.
  void SetUp() override {
    w.screen = testing::OneScreen(160, 120);
    w.SetLayout({{150, -20, 60, 45}, {90, 30, 60, 45}}, 4, 6);
    w.SetPhotos({w.WritePicture(w.program() + "a.png", testing::PatternBitmap(80, 60)),
                 w.WritePicture(w.program() + "b.png", testing::PatternBitmap(60, 80))});
    w.config.SetTransparency(191);
    w.config.SetOriginalWp(w.WritePicture(w.program() + "user.png", testing::PatternBitmap(160, 120)));
    w.config.SetOriginalT(2);
  }
};

TEST_F(ChangePhotosTest, WallpaperEqualsOneComposedFromMarkPngOnDisk) {
  w.album->ChangePhotos();
  const Bitmap changed = Load(w.wallpaperFile());
  ASSERT_EQ(changed.width(), 160);
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{w.wallpaperFile(), 1, 0}));
  // The same file under a new inode: the picture kept in memory no longer counts.
  WriteFileAtomically(w.albumFile(), ReadWholeFile(w.albumFile()));
  WriteFileAtomically(w.wallpaperFile(), "previous wallpaper");
  w.album->RefreshWallpaper();
  EXPECT_EQ(FirstDifference(Load(w.wallpaperFile()), changed), "");
}

TEST_F(ChangePhotosTest, MarkPngReplacedByAnotherPictureIsTheOneBlended) {
  w.album->ChangePhotos();
  w.WritePicture(w.albumFile(), SolidBitmap(10, 10, kGreen));
  w.config.SetTransparency(255);
  w.album->RefreshWallpaper();
  // The green album's top-right corner: 4 left of the screen's right edge, 6 down.
  EXPECT_EQ(Load(w.wallpaperFile()).pixel(160 - 4 - 1, 6), kGreen);
}

TEST_F(ChangePhotosTest, FailedMarkPngWriteKeepsThePreviousWallpaperAndInstallsNothing) {
  WriteFileAtomically(w.wallpaperFile(), "previous wallpaper");
  std::filesystem::create_directory(w.albumFile());  // a folder cannot be renamed over
  EXPECT_THROW(w.album->ChangePhotos(), Error);
  EXPECT_EQ(ReadWholeFile(w.wallpaperFile()), "previous wallpaper");
  EXPECT_EQ(w.desktop.writes, 0);
  EXPECT_EQ(w.LastPhotoChange, w.clock.Now());
}

// ---- CheckDesktopWallpaper and installation ----

TEST_F(AlbumDesktopTest, UsersWallpaperBecomesTheOriginalAndTheAlbumIsInstalled) {
  w.screen = testing::OneScreen(64, 48);
  const std::string user = w.WritePicture(w.program() + "user.png", SolidBitmap(64, 48, kGreen));
  w.desktop.shown = {user, 2, 0};
  w.album->ComposeAlbum();
  w.album->CheckDesktopWallpaper();
  EXPECT_EQ(w.config.GetOriginalWp(), user);
  EXPECT_EQ(w.config.GetOriginalT(), 2);
  EXPECT_EQ(w.config.GetOriginalTT(), 0);
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{w.wallpaperFile(), 1, 0}));
  EXPECT_EQ(w.desktop.applies, 1);
  EXPECT_EQ(Load(w.wallpaperFile()).pixel(0, 0), kGreen);

  // The album on the desktop: nothing more happens.
  w.album->CheckDesktopWallpaper();
  EXPECT_EQ(w.desktop.writes, 1);
  EXPECT_EQ(w.desktop.applies, 1);
}

TEST_F(AlbumDesktopTest, WallpaperPathComparesWithLetterCase) {
  std::string other = w.wallpaperFile();
  other.replace(other.size() - 11, 11, "pictaro.bmp");
  w.desktop.shown = {other, 0, 0};
  w.album->CheckDesktopWallpaper();
  EXPECT_EQ(w.config.GetOriginalWp(), other);
}

TEST_F(AlbumDesktopTest, RestoreWritesTheOriginalBackExactlyAsItWasRead) {
  w.desktop.shown = {"/pictures/odd.jpg", 6, 0};
  w.album->CheckDesktopWallpaper();
  w.album->RestoreOriginalWallpaper();
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{"/pictures/odd.jpg", 6, 0}));
}

TEST_F(AlbumDesktopTest, RestoreLeavesADesktopAloneThatDoesNotShowTheAlbum) {
  // A first start ended before the first tick: the stored original is the empty initial value,
  // and the user's own wallpaper must survive.
  w.desktop.shown = {"/pictures/mine.jpg", 0, 0};
  w.album->RestoreOriginalWallpaper();
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{"/pictures/mine.jpg", 0, 0}));
  EXPECT_EQ(w.desktop.writes, 0);
}

TEST_F(AlbumDesktopTest, RestoreWithUnreadableDesktopValuesPutsTheOriginalBack) {
  w.config.SetOriginalWp("/pictures/orig.png");
  w.desktop.readFails = true;
  w.album->RestoreOriginalWallpaper();
  EXPECT_EQ(w.desktop.shown.path, "/pictures/orig.png");
  EXPECT_EQ(w.desktop.applies, 1);
}

TEST_F(AlbumDesktopTest, HidingRestoresTheOriginalAndShowingPutsTheAlbumBack) {
  w.desktop.shown = {"/pictures/mine.jpg", 0, 1};
  w.album->Tick([](const std::string& error) { FAIL() << error; });
  w.album->SetPhotosShown(false);
  EXPECT_FALSE(w.PhotosShown);
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{"/pictures/mine.jpg", 0, 1}));
  w.album->SetPhotosShown(true);
  EXPECT_TRUE(w.PhotosShown);
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{w.wallpaperFile(), 1, 0}));
}

// ---- the record of the user's desktop ----

// The desktop is recorded before the album first covers it. A run that ends without restoring
// (a crash) leaves the record; the next run takes it as the original instead of the album it
// finds on the desktop, and its Exit puts the recorded desktop back and removes the record.
TEST_F(AlbumDesktopTest, RecordSurvivesACrashAndIsPutBackAtTheNextExit) {
  AlbumDesktopParts parts = w.Parts();
  parts.originalStateFile = w.folder.path() + "config/original-desktop.state";
  const std::string& record = parts.originalStateFile;
  w.desktop.shown = {"/pictures/mine.webp", 10, 0};
  auto crashing = std::make_unique<AlbumDesktop>(parts);
  crashing->Tick([](const std::string& error) { FAIL() << error; });
  ASSERT_EQ(w.desktop.shown.path, w.wallpaperFile());
  ASSERT_TRUE(FileExists(record));
  const std::string recorded = ReadWholeFile(record);
  crashing.reset();  // no restore

  w.config.SetOriginalWp(w.wallpaperFile());  // even a stored original that names the album
  AlbumDesktop next(parts);
  next.Tick([](const std::string& error) { FAIL() << error; });
  next.RefreshWallpaper();
  EXPECT_EQ(ReadWholeFile(record), recorded);
  next.RestoreOriginalWallpaper();
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{"/pictures/mine.webp", 10, 0}));
  EXPECT_FALSE(FileExists(record));

  // A wallpaper the user chooses while the album shows becomes the record.
  next.SetPhotosShown(true);
  w.desktop.shown = {"/pictures/new.svg", 6, 0};
  next.Tick([](const std::string& error) { FAIL() << error; });
  next.SetPhotosShown(false);
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{"/pictures/new.svg", 6, 0}));
  EXPECT_FALSE(FileExists(record));
}

TEST_F(AlbumDesktopTest, DamagedRecordFallsBackToTheStoredOriginal) {
  AlbumDesktopParts parts = w.Parts();
  parts.originalStateFile = w.folder.path() + "original-desktop.state";
  AlbumDesktop album(parts);
  w.desktop.shown = {"/pictures/mine.jpg", 2, 0};
  album.CheckDesktopWallpaper();
  WriteFileAtomically(parts.originalStateFile, "Pictaro original desktop 1\nbroken\n");
  album.RestoreOriginalWallpaper();
  EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{"/pictures/mine.jpg", 2, 0}));
}

// ---- the background schedule ----

TEST_F(AlbumDesktopTest, FirstCompositionWithWallpaperChangeOnDrawsABackgroundAtOnce) {
  w.screen = testing::OneScreen(32, 16);
  w.config.SetChangeWallpaper(true);
  w.config.SetIntervalCW(1);
  w.config.SetIntervalUnitCW(1);
  w.wallpapers = {w.WritePicture(w.program() + "back.png", SolidBitmap(32, 16, kGreen))};
  w.desktop.shown = {"/pictures/none.png", 0, 0};
  w.album->Tick([](const std::string& error) { FAIL() << error; });
  EXPECT_EQ(w.CurrentBackground, w.wallpapers[0]);
  EXPECT_EQ(w.LastWallpaperChange, w.clock.Now());
  EXPECT_EQ(Load(w.wallpaperFile()).pixel(0, 0), kGreen);
  // Not due again within the hour: the background stays, nothing is drawn.
  w.clock.Advance(59 * kOneMinute);
  w.album->Tick([](const std::string& error) { FAIL() << error; });
  EXPECT_EQ(w.wallpapersDrawn, 1);
}

TEST_F(AlbumDesktopTest, BackgroundComesFromThePhotosWhenUsingPhotosIsOn) {
  w.config.SetChangeWallpaper(true);
  w.config.SetUsingPhotos(true);
  w.SetPhotos({"/photos/a.jpg"});
  w.album->ChooseNextBackground();
  EXPECT_EQ(w.CurrentBackground, "/photos/a.jpg");
  EXPECT_EQ(w.wallpapersDrawn, 0);
}

// ---- the tick ----

class TickTest : public AlbumDesktopTest {
 protected:
  void SetUp() override {
    w.screen = testing::OneScreen(16, 16);
    w.config.SetAutoChange(true);
    w.config.SetChangeInterval(1);
    w.config.SetIntervalUnit(1);
    w.SetLayout({{8, 0, 4, 4}});
    dot = w.WritePicture(w.program() + "dot.png", SolidBitmap(4, 4, kRed));
    w.SetPhotos(std::vector<std::string>(100, dot));
    w.desktop.shown = {"/pictures/mine.jpg", 0, 0};
    w.album->ComposeAlbum();  // start-up
  }
  void Tick() {
    w.album->Tick([this](const std::string& error) { errors.push_back(error); });
  }
  std::string dot;
  std::vector<std::string> errors;
};

TEST_F(TickTest, PhotosHiddenForThreeHoursChangeOnceWhenShownAgain) {
  Tick();
  EXPECT_EQ(w.photosDrawn, 1);
  w.album->SetPhotosShown(false);
  const int readsWhileShown = w.desktop.reads;
  for (int i = 0; i < 3 * 60; ++i) {
    w.clock.Advance(kOneMinute);
    Tick();
  }
  EXPECT_EQ(w.photosDrawn, 1);
  EXPECT_EQ(w.desktop.reads, readsWhileShown);  // hidden: not even the watch runs
  w.album->SetPhotosShown(true);
  for (int i = 0; i < 5; ++i) {
    w.clock.Advance(kOneSecond);
    Tick();
  }
  EXPECT_EQ(w.photosDrawn, 2);
  EXPECT_TRUE(errors.empty());
}

TEST_F(TickTest, PhotoChangeDueFollowsTheSettingsOfTheMoment) {
  w.clock.Advance(30 * kOneMinute);
  EXPECT_FALSE(w.album->PhotoChangeDue());
  w.config.SetIntervalUnit(0);  // 1 minute now: the next tick changes the photos
  EXPECT_TRUE(w.album->PhotoChangeDue());
  w.config.SetAutoChange(false);
  EXPECT_FALSE(w.album->PhotoChangeDue());
  w.config.SetAutoChange(true);
  Tick();
  EXPECT_EQ(w.photosDrawn, 2);
  EXPECT_FALSE(w.album->PhotoChangeDue());
}

TEST_F(TickTest, WallpaperChosenByTheUserIsAdoptedAtTheNextTick) {
  Tick();
  w.desktop.shown = {"/pictures/new.jpg", 2, 0};
  Tick();
  EXPECT_EQ(w.config.GetOriginalWp(), "/pictures/new.jpg");
  EXPECT_EQ(w.config.GetOriginalT(), 2);
  EXPECT_EQ(w.desktop.shown.path, w.wallpaperFile());
}

TEST_F(TickTest, ErrorEndsTheTickAndIsReportedWhileTheTickStillCountsAsRunning) {
  w.desktop.readFails = true;
  w.clock.Advance(2.0 / 24);  // a photo change is due, but the error comes first
  int nestedReads = -1;
  w.album->Tick([&](const std::string& error) {
    errors.push_back(error);
    // A report with a nested event loop: the timer fires again meanwhile.
    const int before = w.desktop.reads;
    w.album->Tick([&](const std::string& nested) { errors.push_back(nested); });
    nestedReads = w.desktop.reads - before;
  });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "'x' is not a valid integer value");
  EXPECT_EQ(nestedReads, 0);
  EXPECT_EQ(w.photosDrawn, 1);
  // The next tick runs as usual.
  w.desktop.readFails = false;
  Tick();
  EXPECT_EQ(w.photosDrawn, 2);
}

TEST_F(TickTest, TheSameErrorOnTheNextTickIsNotReportedAgain) {
  w.desktop.readFails = true;
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(errors.size(), 1u);
  w.desktop.readFails = false;
  Tick();
  w.desktop.readFails = true;
  Tick();
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace pictaro
