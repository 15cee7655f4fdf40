// TFrmMain with the album on the desktop, on Qt's offscreen platform and the headless desktop
// backend (the desktop values live in the test's own registry file): start-up composes the album
// without installing it, the first tick adopts the user's wallpaper and installs the album, hiding
// and showing the photos, a saved layout while hidden, and the original put back at exit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/error_report.h"
#include "desktop/frm_main.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/albums.h"
#include "model/settings/reg_config.h"
#include "platform/registry_file.h"
#include "tests/ui/desktop/temp_user.h"

namespace pictaro {
namespace {

using uitest::RunEventsFor;
using uitest::RunEventsUntil;
using uitest::TempUser;

constexpr char kDesktopKey[] = "Control Panel\\Desktop";

class FrmMainAlbum : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PICTARO_DESKTOP_BACKEND", "headless", 1);
    std::filesystem::copy_file(std::string(PICTARO_SOURCE_DIR) + "/data/app/VarPhoto.JPG",
                               user_.root() + "/app/VarPhoto.JPG");
    userWallpaper_ = user_.root() + "/home/mine.png";
    SavePng(userWallpaper_, Bitmap(40, 30));
    registry_ = std::make_unique<RegistryFile>(user_.root() + "/home/.config/Pictaro/registry.reg");
    SetDesktop(userWallpaper_, "2", "0");
  }
  void TearDown() override {
    frmMain_.reset();
  }

  void SetDesktop(const std::string& path, const std::string& style, const std::string& tile) {
    registry_->writeString(kDesktopKey, "Wallpaper", path);
    registry_->writeString(kDesktopKey, "WallpaperStyle", style);
    registry_->writeString(kDesktopKey, "TileWallpaper", tile);
  }
  std::string Desktop() const {
    return registry_->readString(kDesktopKey, "Wallpaper") + " " +
           registry_->readString(kDesktopKey, "WallpaperStyle") + " " +
           registry_->readString(kDesktopKey, "TileWallpaper");
  }
  std::string Albums() const { return user_.root() + "/home/.local/share/Pictaro/Albums/"; }
  std::string AlbumWallpaper() const { return Albums() + "Pictaro.bmp 1 0"; }
  TRegConfig Config() const {
    return TRegConfig(std::make_shared<RegistryFile>(registry_->path()), nullptr);
  }
  void Start() {
    frmMain_ = std::make_unique<TFrmMain>(
        CorvanaFolders{user_.root() + "/app/", user_.root() + "/run", user_.lists()});
    ASSERT_TRUE(frmMain_->StartupComplete());
  }
  // Lets the compositions on the session's worker finish and their results be installed.
  void Settle() {
    ASSERT_TRUE(RunEventsUntil([this] { return frmMain_->Session().Idle(); }));
  }

  TempUser user_;
  std::string userWallpaper_;
  std::unique_ptr<RegistryFile> registry_;
  std::unique_ptr<TFrmMain> frmMain_;
};

TEST_F(FrmMainAlbum, StartComposesTheFirstTickInstallsExitRestores) {
  Start();
  Settle();
  EXPECT_TRUE(std::filesystem::exists(Albums() + "mark.png"));
  EXPECT_EQ(Desktop(), userWallpaper_ + " 2 0");  // start-up itself installs nothing

  RunEventsFor(1500);
  Settle();
  EXPECT_EQ(Desktop(), AlbumWallpaper());
  EXPECT_EQ(Config().GetOriginalWp(), userWallpaper_);
  EXPECT_EQ(Config().GetOriginalT(), 2);
  Bitmap wallpaper;
  ASSERT_TRUE(LoadPictureByExtension(Albums() + "Pictaro.bmp", wallpaper));
  const QScreen* screen = QGuiApplication::primaryScreen();
  EXPECT_EQ(wallpaper.width(), qRound(screen->geometry().width() * screen->devicePixelRatio()));
  EXPECT_EQ(wallpaper.height(), qRound(screen->geometry().height() * screen->devicePixelRatio()));

  frmMain_.reset();
  EXPECT_EQ(Desktop(), userWallpaper_ + " 2 0");
}

TEST_F(FrmMainAlbum, HiddenPhotosIdleTheTimerAndExitStillRestores) {
  Start();
  RunEventsFor(1500);
  Settle();
  frmMain_->SetPhotosShown(false);
  EXPECT_EQ(Desktop(), userWallpaper_ + " 2 0");

  // A saved layout is installed even while hidden; the watch stays idle, so a wallpaper the
  // user picks now is not adopted.
  frmMain_->WMLayoutSaved(TAlbums(Albums() + "Albums.ini").GetCurrentAlbumId());
  Settle();
  EXPECT_EQ(Desktop(), AlbumWallpaper());
  SetDesktop("/pictures/other.png", "0", "1");
  RunEventsFor(1500);
  EXPECT_EQ(Desktop(), "/pictures/other.png 0 1");
  EXPECT_EQ(Config().GetOriginalWp(), userWallpaper_);

  frmMain_->SetPhotosShown(true);
  Settle();
  EXPECT_EQ(Desktop(), AlbumWallpaper());
  frmMain_->SetPhotosShown(false);
  frmMain_.reset();
  EXPECT_EQ(Desktop(), userWallpaper_ + " 2 0");
}

TEST_F(FrmMainAlbum, ExitBeforeTheFirstTickLeavesTheUsersWallpaperAlone) {
  Start();
  frmMain_.reset();
  // The stored original is still the empty initial value; the desktop keeps the user's picture.
  EXPECT_EQ(Desktop(), userWallpaper_ + " 2 0");
}

}  // namespace
}  // namespace pictaro
