// The album on several monitors: the wallpaper's canvas for desktops of one picture and of one
// picture per monitor, the album at the album monitor's corner, every monitor's part drawn with
// the user's wallpaper; and a change of the monitors composed again with the same photos.
#include <gtest/gtest.h>

#include "album_world.h"
#include "desktop/album/build_background.h"
#include "model/imaging/fill_colour.h"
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
  EXPECT_TRUE(LoadPictureByExtension(path, bitmap)) << path;
  return bitmap;
}

// A root of 300 x 120: monitor A (200 x 120) at the left, the primary B (100 x 80) at its right,
// 10 pixels lower.
ScreenLayout TwoMonitors(double scale = 1.0) {
  return ScreenLayoutOf(300, 120, {{"A", 0, 0, 200, 120, false}, {"B", 200, 10, 100, 80, true}},
                        scale);
}

class MonitorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.screen = TwoMonitors();
    // One 30 x 20 slot 40 from the right edge, 5 down; the offsets are what the editor writes.
    w.SetLayout({{40, 5, 30, 20}}, /*offsetX=*/10, /*offsetY=*/5);
    w.SetPhotos({w.WritePicture(w.program() + "p.png", SolidBitmap(30, 20, kRed)),
                 w.WritePicture(w.program() + "q.png", SolidBitmap(30, 20, kGreen))});
    w.config.SetOriginalWp(w.WritePicture(w.program() + "user.png", SolidBitmap(20, 10, kGreen)));
    w.config.SetOriginalT(0);
    w.config.SetOriginalTT(0);
  }

  AlbumWorld w;
};

struct CanvasCase {
  const char* what;
  bool wholeDesktop;
  const char* setting;          // AlbumMonitor
  std::vector<TRect> areas;     // x, y, width, height of each monitor in the picture
  int width, height;            // the picture
  int albumX, albumY;           // the slot's top-left corner in the picture
  const char* aimedAt;          // the monitor the backend was aimed at
};

TEST_F(MonitorsTest, AlbumHangsFromTheAlbumMonitorsCornerOverEveryMonitorsOwnPicture) {
  const CanvasCase cases[] = {
      {"one picture, primary", true, "", {{0, 0, 200, 120}, {200, 10, 100, 80}}, 300, 120, 260, 15, "B"},
      {"one picture, A chosen", true, "A", {{0, 0, 200, 120}, {200, 10, 100, 80}}, 300, 120, 160, 5, "A"},
      {"one picture, a monitor that is gone", true, "DP-7", {{0, 0, 200, 120}, {200, 10, 100, 80}},
       300, 120, 260, 15, "B"},
      {"per monitor, primary", false, "", {{0, 0, 100, 80}}, 100, 80, 60, 5, "B"},
      {"per monitor, A chosen", false, "A", {{0, 0, 200, 120}}, 200, 120, 160, 5, "A"},
  };
  w.album->ComposeAlbum();  // the album's picture is the same wherever it hangs
  for (const CanvasCase& c : cases) {
    SCOPED_TRACE(c.what);
    w.desktop.wholeDesktop = c.wholeDesktop;
    w.config.SetAlbumMonitor(c.setting);
    w.album->RefreshWallpaper();

    Bitmap expected(c.width, c.height);
    FillColour(expected, w.desktop.colour);
    for (const TRect& area : c.areas) {
      DrawOpaque(expected, SolidBitmap(20, 10, kGreen), area.left + (area.right - 20) / 2,
                 area.top + (area.bottom - 10) / 2);
    }
    const Bitmap photo = Load(w.SlotPhotos[0]);
    DrawOpaque(expected, photo, c.albumX, c.albumY);
    EXPECT_EQ(FirstDifference(expected, Load(w.wallpaperFile())), "");
    EXPECT_EQ(w.desktop.albumMonitor, c.aimedAt);
    EXPECT_EQ(w.desktop.shown, (DesktopWallpaper{w.wallpaperFile(), 1, 0}));
  }
}

TEST_F(MonitorsTest, ChangedMonitorsAreComposedAgainWithTheSamePhotos) {
  w.album->ComposeAlbum();
  w.album->RefreshWallpaper();
  const std::string photo = w.SlotPhotos[0];
  const int writes = w.desktop.writes;

  w.album->ScreensChanged();
  EXPECT_EQ(w.desktop.writes, writes) << "monitors as they were: nothing to do";

  // Monitor B unplugged: A alone, the album at its corner, with the photo it had.
  w.screen = ScreenLayoutOf(200, 120, {{"A", 0, 0, 200, 120, false}}, 1.0);
  w.album->ScreensChanged();
  EXPECT_EQ(w.photosDrawn, 1) << "no new photo was drawn";
  EXPECT_EQ(w.SlotPhotos[0], photo);
  EXPECT_EQ(w.desktop.writes, writes + 1);
  const Bitmap wallpaper = Load(w.wallpaperFile());
  ASSERT_EQ(wallpaper.width(), 200);
  EXPECT_EQ(wallpaper.pixel(160, 5), Load(photo).pixel(0, 0));
  EXPECT_EQ(wallpaper.pixel(159, 5), w.desktop.colour);

  // Hidden photos: the change is taken in, and shown later, but nothing is installed now.
  w.PhotosShown = false;
  w.screen = TwoMonitors();
  w.album->ScreensChanged();
  EXPECT_EQ(w.desktop.writes, writes + 1);
}

}  // namespace
}  // namespace pictaro
