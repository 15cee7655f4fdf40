// TFrmMain with the album on the desktop, on Qt's offscreen platform and the headless desktop
// backend (the desktop values live in the test's own registry file): start-up composes the album
// without installing it, the first tick adopts the user's wallpaper and installs the album, hiding
// and showing the photos, a saved layout while hidden, and the original put back at exit.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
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

namespace pictaro {
namespace {

ReportingApplication& App() {
  static int argc = 1;
  static char name[] = "frm_main_album_test";
  static char* argv[] = {name, nullptr};
  static ReportingApplication app(argc, argv, kCorvanaErrorReport);
  return app;
}

void RunFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

constexpr char kDesktopKey[] = "Control Panel\\Desktop";

class FrmMainAlbum : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    char pattern[] = "/tmp/pictaro-frm-album-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* sub : {"/home", "/run", "/app"}) std::filesystem::create_directory(root_ + sub);
    chmod((root_ + "/run").c_str(), 0700);
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/home/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/home/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("PICTARO_DESKTOP_BACKEND", "headless", 1);
    setenv("PICTARO_TEST_NO_MODAL", "1", 1);
    std::filesystem::copy_file(std::string(PICTARO_SOURCE_DIR) + "/data/app/VarPhoto.JPG",
                               root_ + "/app/VarPhoto.JPG");
    userWallpaper_ = root_ + "/home/mine.png";
    SavePng(userWallpaper_, Bitmap(40, 30));
    registry_ = std::make_unique<RegistryFile>(root_ + "/home/.config/Pictaro/registry.reg");
    SetDesktop(userWallpaper_, "2", "0");
  }
  void TearDown() override {
    frmMain_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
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
  std::string Albums() const { return root_ + "/home/.local/share/Pictaro/Albums/"; }
  std::string AlbumWallpaper() const { return Albums() + "Pictaro.bmp 1 0"; }
  TRegConfig Config() const {
    return TRegConfig(std::make_shared<RegistryFile>(registry_->path()), nullptr);
  }
  void Start() {
    frmMain_ = std::make_unique<TFrmMain>(CorvanaFolders{root_ + "/app/", root_ + "/run"});
    ASSERT_TRUE(frmMain_->StartupComplete());
  }

  std::string root_;
  std::string userWallpaper_;
  std::unique_ptr<RegistryFile> registry_;
  std::unique_ptr<TFrmMain> frmMain_;
};

TEST_F(FrmMainAlbum, StartComposesTheFirstTickInstallsExitRestores) {
  Start();
  EXPECT_TRUE(std::filesystem::exists(Albums() + "mark.png"));
  EXPECT_EQ(Desktop(), userWallpaper_ + " 2 0");  // start-up itself installs nothing

  RunFor(1500);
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
  RunFor(1500);
  frmMain_->SetPhotosShown(false);
  EXPECT_EQ(Desktop(), userWallpaper_ + " 2 0");

  // A saved layout is installed even while hidden; the watch stays idle, so a wallpaper the
  // user picks now is not adopted.
  frmMain_->WMLayoutSaved(TAlbums(Albums() + "Albums.ini").GetCurrentAlbumId());
  EXPECT_EQ(Desktop(), AlbumWallpaper());
  SetDesktop("/pictures/other.png", "0", "1");
  RunFor(1500);
  EXPECT_EQ(Desktop(), "/pictures/other.png 0 1");
  EXPECT_EQ(Config().GetOriginalWp(), userWallpaper_);

  frmMain_->SetPhotosShown(true);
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
