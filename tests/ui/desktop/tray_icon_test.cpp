// The tray icon on a desktop without a tray (Qt's offscreen platform has none): the user is told
// once, after the grace period, and the program goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "desktop/tray_icon.h"
#include "scripted_user_prompts.h"

namespace pictaro {
namespace {

// With trayWaitMs 500, no notice may arrive by 300 ms, and exactly one must have arrived by 1500
// ms.
TEST(TrayIcon, WithoutATrayTheUserIsToldOnceAfterTheWait) {
  uitest::EnsureApplication();
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  QMenu menu;
  int notices = 0;
  QObject owner;
  // The icon is parented to owner, so it is deleted when owner goes out of scope.
  new TrayIcon({.menu = &menu,
                .programFolder = std::string(PICTARO_SOURCE_DIR) + "/data/app/",
                .onDoubleClick = [] {},
                .onNoTray = [&] { ++notices; },
                .trayWaitMs = 500},
               &owner);
  uitest::RunEventsFor(300);
  EXPECT_EQ(notices, 0);
  uitest::RunEventsFor(1200);
  EXPECT_EQ(notices, 1);
}

TEST(TrayIcon, TheProgramIconComesFromTheProgramFolder) {
  uitest::EnsureApplication();
  const QIcon icon = ProgramIcon(std::string(PICTARO_SOURCE_DIR) + "/data/app/");
  EXPECT_FALSE(icon.isNull());
  EXPECT_GE(icon.availableSizes().size(), 5);
  // Even with no icon files, ProgramIcon returns a non-null icon.
  EXPECT_FALSE(ProgramIcon("/nonexistent/").isNull());  // a stock icon stands in
}

TEST(TrayIcon, ALeftClickOpensTheMenuUnlessASecondClickFollows) {
  uitest::EnsureApplication();
  QMenu menu;
  menu.addAction("item");
  int doubleClicks = 0;
  QObject owner;
  auto* tray = new TrayIcon({.menu = &menu,
                             .programFolder = "/nonexistent/",
                             .onDoubleClick = [&] { ++doubleClicks; },
                             .onNoTray = [] {}},
                            &owner);
  // The Trigger is held for the double-click interval. The DoubleClick that follows cancels the
  // menu and calls onDoubleClick once.
  emit tray->icon().activated(QSystemTrayIcon::Trigger);
  emit tray->icon().activated(QSystemTrayIcon::DoubleClick);
  uitest::RunEventsFor(QApplication::doubleClickInterval() + 200);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_FALSE(menu.isVisible());

  emit tray->icon().activated(QSystemTrayIcon::Trigger);
  // A lone Trigger opens the menu once the double-click interval has passed.
  uitest::RunEventsFor(QApplication::doubleClickInterval() + 200);
  EXPECT_TRUE(menu.isVisible());
  // The menu is hidden so it does not stay open while later tests run.
  menu.hide();
}

}  // namespace
}  // namespace pictaro
