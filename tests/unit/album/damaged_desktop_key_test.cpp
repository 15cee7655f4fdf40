// The desktop values of the registry backends damaged or lost while the album was on the
// desktop (a crash, a cut file): the next start must keep the user's original wallpaper.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "album_world.h"
#include "desktop/album/album_desktop.h"
#include "model/core/file_io.h"
#include "model/settings/initial_settings.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend.h"
#include "platform/desktop_backend_registry.h"
#include "platform/registry_file.h"

namespace pictaro {
namespace {

constexpr char kUserPicture[] = "/home/ann/Pictures/sea shore.jpg";

struct Damage {
  const char* name;
  // The registry file's text after a session that ended with the album on the desktop.
  std::string (*apply)(const std::string& text);
};

std::string CutInsideWallpaperLine(const std::string& text) {
  const std::size_t value = text.find("\"Wallpaper\"=\"");
  return text.substr(0, value + 16);
}

std::string WithoutDesktopKey(const std::string& text) {
  return text.substr(0, text.find("[HKEY_CURRENT_USER\\Control Panel\\Desktop]"));
}

class DamagedDesktopKeyTest : public ::testing::TestWithParam<Damage> {
 protected:
  // Settings of a user whose original is kUserPicture, with the album on the desktop, damaged,
  // and a new session on the registry file's headless backend.
  void SetUp() override {
    auto registry = std::make_shared<RegistryFile>(w.folder.path() + "registry.reg");
    InstallInitialSettings(*registry, w.albums());
    config = std::make_unique<TRegConfig>(registry, nullptr);
    config->SetOriginalWp(kUserPicture);
    config->SetOriginalT(2);
    WriteRegistryWallpaper(*registry, {w.wallpaperFile(), 1, 0});
    WriteFileAtomically(registry->path(), GetParam().apply(ReadWholeFile(registry->path())));
    ASSERT_EQ(config->GetOriginalWp(), kUserPicture);

    DesktopEnvironment headless;
    headless.forcedBackend = "headless";
    desktop = CreateDesktopBackend(headless, *registry);
    album = std::make_unique<AlbumDesktop>(AlbumDesktopParts{
        .state = w.state,
        .config = *config,
        .desktop = *desktop,
        .clock = w.clock,
        .layout = [this]() -> const TLayersInfo& { return *w.layout; },
        .nextPhoto = [] { return std::string(); },
        .nextWallpaper = [] { return std::string(); },
        .screens = [this] { return w.screen; },
        .programFolder = w.program(),
        .wallpaperFile = w.wallpaperFile(),
        .albumFile = w.albumFile()});
    album->ComposeAlbum();
  }

  void Tick() {
    album->Tick([](const std::string& error) { FAIL() << error; });
  }

  testing::AlbumWorld w;
  std::unique_ptr<TRegConfig> config;
  std::unique_ptr<DesktopBackend> desktop;
  std::unique_ptr<AlbumDesktop> album;
};

TEST_P(DamagedDesktopKeyTest, OriginalSurvivesAndOnlyAClearingSeenLaterIsAdopted) {
  Tick();
  EXPECT_EQ(config->GetOriginalWp(), kUserPicture);
  EXPECT_EQ(config->GetOriginalT(), 2);
  EXPECT_EQ(desktop->ReadDesktopSettings(), (DesktopWallpaper{w.wallpaperFile(), 1, 0}));
  Tick();  // the album is seen on the desktop
  EXPECT_EQ(config->GetOriginalWp(), kUserPicture);

  // Now the user clears the wallpaper: that choice is theirs to make.
  desktop->WriteDesktopSettings({"", 0, 0});
  Tick();
  EXPECT_EQ(config->GetOriginalWp(), "");
  EXPECT_EQ(desktop->ReadDesktopSettings().path, w.wallpaperFile());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDesktopKeyTest,
                         ::testing::Values(Damage{"CutInsideWallpaper", CutInsideWallpaperLine},
                                           Damage{"KeyMissing", WithoutDesktopKey}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictaro
