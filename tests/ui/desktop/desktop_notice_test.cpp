// What Corvana tells about a desktop that cannot show the album (Qt offscreen, which has no
// tray): the message, once a run; the tray icon's hint, which follows the desktop; and the
// no-tray message, which does not claim the album is on the desktop when it is not.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QSystemTrayIcon>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "desktop/frm_main.h"
#include "platform/desktop_backend_registry.h"
#include "platform/registry_file.h"
#include "scripted_user_prompts.h"
#include "tests/unit/platform/desktop_backend_test_support.h"

namespace pictaro {
namespace {

constexpr char kCannotShowHint[] = "Pictaro\nThe photo album cannot be shown on this desktop.";

class DesktopNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"PICTARO_DESKTOP_BACKEND", "XDG_CURRENT_DESKTOP", "WAYLAND_DISPLAY",
                             "DISPLAY", "XDG_SESSION_TYPE"}) {
      const char* value = getenv(name);
      saved_[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(name);
    }
    const std::string placeholder = std::string(PICTARO_SOURCE_DIR) + "/data/app/VarPhoto.JPG";
    std::filesystem::copy_file(placeholder, user_.program() + "VarPhoto.JPG");
    const std::string photos = user_.MakeFolder("Photos");
    std::filesystem::copy_file(placeholder, photos + "/one.jpg");
    uitest::WriteFile(user_.lists() + "dirs.lis", photos + "\r\n");
    RegistryFile desktop(user_.registryPath());
    desktop.setValue(kDesktopKey, "Wallpaper", RegValue::String(placeholder));
    desktop.setValue(kDesktopKey, "WallpaperStyle", RegValue::String("2"));
    desktop.setValue(kDesktopKey, "TileWallpaper", RegValue::String("0"));
  }
  void TearDown() override {
    frm_.reset();
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  void Start() {
    auto prompts = std::make_unique<uitest::ScriptedPrompts>();
    prompts_ = prompts.get();
    frm_ = std::make_unique<TFrmMain>(
        CorvanaFolders{user_.program(), user_.runtime(), user_.lists()}, std::move(prompts));
    ASSERT_TRUE(frm_->StartupComplete());
  }
  // The messages shown so far whose text starts with `start`.
  std::vector<std::string> Messages(const std::string& start) const {
    std::vector<std::string> found;
    const std::string prefix = "message Pictaro|" + start;
    for (const std::string& asked : prompts_->asked) {
      if (asked.rfind(prefix, 0) == 0) found.push_back(asked.substr(16));
    }
    return found;
  }
  QString Hint() const { return frm_->findChild<QSystemTrayIcon*>("spTrayIcon1")->toolTip(); }

  std::map<std::string, std::optional<std::string>> saved_;
  uitest::TempUser user_;
  uitest::ScriptedPrompts* prompts_ = nullptr;
  std::unique_ptr<TFrmMain> frm_;
};

TEST_F(DesktopNotice, AWaylandDesktopWithoutABackendIsToldOnceAndTheNoTrayMessageAgrees) {
  setenv("XDG_CURRENT_DESKTOP", "sway", 1);
  setenv("WAYLAND_DISPLAY", "pictaro-no-such-wayland", 1);
  Start();
  // Several ticks, and the wait for a tray (5 s) to its end.
  uitest::RunEventsFor(6500);
  const auto notices = Messages("Pictaro cannot put the photo album on this desktop");
  ASSERT_EQ(notices.size(), 1u) << ::testing::PrintToString(prompts_->asked);
  EXPECT_NE(notices[0].find("\"sway\""), std::string::npos) << notices[0];
  EXPECT_EQ(Hint(), kCannotShowHint);
  const auto noTray = Messages("Pictaro found no system tray");
  ASSERT_EQ(noTray.size(), 1u);
  EXPECT_NE(noTray[0].find("The photo album cannot be shown on this desktop either."),
            std::string::npos)
      << noTray[0];
  EXPECT_EQ(noTray[0].find("stays on your desktop"), std::string::npos) << noTray[0];
}

// A Wayland desktop whose wallpaper Corvana can set (here forced headless): no message, but the
// hint says that clicks on the photos cannot be seen.
TEST_F(DesktopNotice, OnWaylandTheHintSaysThatClicksCannotBeSeen) {
  setenv("PICTARO_DESKTOP_BACKEND", "headless", 1);
  setenv("WAYLAND_DISPLAY", "pictaro-no-such-wayland", 1);
  Start();
  uitest::RunEventsFor(1500);
  EXPECT_EQ(Hint(),
            "Pictaro\nClicks on the album's photos cannot be seen: a Wayland session does not tell "
            "other programs about clicks on its desktop.");
  EXPECT_TRUE(Messages("").empty()) << ::testing::PrintToString(prompts_->asked);
}

// A display number nobody uses: high, and without a socket.
int UnusedDisplayNumber() {
  for (int number = 4000 + getpid() % 1000;; ++number) {
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
        !std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
      return number;
    }
  }
}

// The bare X11 desktop whose X server is not there yet: the album cannot be put on it. The
// notice is told once, the hint says so until an install goes through, then it is plain again.
TEST_F(DesktopNotice, ADesktopThatRefusesTheAlbumIsToldOnceUntilAnInstallGoesThrough) {
  const std::string display = ":" + std::to_string(UnusedDisplayNumber());
  setenv("PICTARO_DESKTOP_BACKEND", "x11", 1);
  setenv("DISPLAY", display.c_str(), 1);
  Start();
  ASSERT_TRUE(uitest::RunEventsUntil(
      [&] { return !Messages("Pictaro cannot put the photo album").empty(); }, 10000));
  uitest::RunEventsFor(2500);  // more ticks: no second message
  const auto notices = Messages("Pictaro cannot put the photo album on this desktop");
  ASSERT_EQ(notices.size(), 1u) << ::testing::PrintToString(prompts_->asked);
  EXPECT_NE(notices[0].find("X display \"" + display + "\" cannot be opened"), std::string::npos)
      << notices[0];
  EXPECT_EQ(Hint(), kCannotShowHint);

  testing::ChildProcess server({"Xvfb", display, "-screen", "0", "320x200x24", "-noreset",
                                "-nolisten", "tcp"});
  const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  ASSERT_TRUE(uitest::RunEventsUntil([&] { return std::filesystem::exists(socket); }, 20000));
  frm_->Session().ChangePhotos();
  // The album is shown now; the hint that stays says that clicks cannot be seen, as the test's
  // program folder has no click watcher while there is a display.
  const QString clicksUnseen = "Pictaro\nClicks on the album's photos cannot be seen: the click "
                               "watcher could not be loaded (";
  ASSERT_TRUE(uitest::RunEventsUntil([&] { return Hint().startsWith(clicksUnseen); }, 15000))
      << Hint().toStdString();
  EXPECT_TRUE(Hint().contains("qvmmousehook.so")) << Hint().toStdString();
  EXPECT_EQ(frm_->Session().DesktopNotice(), "");
  EXPECT_EQ(Messages("Pictaro cannot put the photo album").size(), 1u);
  frm_.reset();  // puts the wallpaper back while the X server is there
}

}  // namespace
}  // namespace pictaro
