// TFrmMain's start-up, message port, close requests and error report, on Qt's offscreen platform
// in a home folder of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/error_report.h"
#include "desktop/frm_main.h"
#include "model/core/bitmap.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/albums.h"
#include "model/settings/reg_config.h"
#include "platform/message_port.h"
#include "platform/registry_file.h"
#include "tests/ui/desktop/temp_user.h"

namespace pictaro {
namespace {

using uitest::ReadFile;
using uitest::RunEventsFor;
using uitest::TempUser;
using uitest::WriteFile;

// A user of its own: HOME, XDG folders, runtime folder and program folder in one temp folder.
class FrmMainLifecycle : public ::testing::Test {
 protected:
  // Both variables are set before any test constructs TFrmMain, so they are already in place while
  // it starts; the debug setting goes with the tests below that search what TFrmMain wrote to
  // stderr for its log lines.
  void SetUp() override {
    setenv("PICTARO_DEBUG", "1", 1);
    // Never the real desktop of whoever runs the tests.
    setenv("PICTARO_DESKTOP_BACKEND", "headless", 1);
  }

  // The same three folders every TFrmMain here gets: the program folder with a trailing slash, the
  // runtime folder without one, and the lists folder from TempUser.
  CorvanaFolders Folders() const {
    return {user_.root() + "/app/", user_.root() + "/run", user_.lists()};
  }
  std::string AlbumsIni() const { return user_.root() + "/home/.local/share/Pictaro/Albums/Albums.ini"; }
  // Where start-up keeps its settings; AFailedStepIsReportedAndSkipsTheRest turns this very path
  // into a folder so that reading it fails.
  std::string RegistryPath() const { return user_.root() + "/home/.config/Pictaro/registry.reg"; }

  // Starts TFrmMain and returns what it wrote to stderr meanwhile.
  std::string Start(std::unique_ptr<TFrmMain>& frmMain) {
    ::testing::internal::CaptureStderr();
    // Capture starts before construction because start-up runs inside the constructor, so its log
    // lines and message box reports land in the returned text; the window goes back through the
    // reference, so it outlives the capture.
    frmMain = std::make_unique<TFrmMain>(Folders());
    return ::testing::internal::GetCapturedStderr();
  }

  TempUser user_;
};

// An empty home: start-up must finish without a message box, leave an albums path and a
// transparency that can be read, and create at least one album whose current layout file exists.
TEST_F(FrmMainLifecycle, FirstStartInstallsTheSettingsAndTheAlbumsFolder) {
  std::unique_ptr<TFrmMain> frmMain;
  const std::string log = Start(frmMain);
  EXPECT_TRUE(frmMain->StartupComplete()) << log;
  EXPECT_EQ(log.find("message box"), std::string::npos) << log;

  // A second RegistryFile on the same path reads back what TFrmMain stored there.
  TRegConfig config(std::make_shared<RegistryFile>(RegistryPath()), nullptr);
  EXPECT_EQ(config.GetAlbumsPath(), user_.root() + "/home/.local/share/Pictaro/Albums/");
  EXPECT_NO_THROW(config.GetTransparency());
  TAlbums albums(AlbumsIni());
  EXPECT_FALSE(albums.GetAlbumIds().empty());
  EXPECT_TRUE(std::filesystem::exists(albums.layoutPath(albums.GetCurrentAlbumId())));
}

TEST_F(FrmMainLifecycle, ExistingSettingsAreKept) {
  {
    // The inner scope ends this store before TFrmMain opens the same file; start-up must then keep
    // 63 and not write its default over it.
    RegistryFile store(RegistryPath());
    store.writeDword("Software\\Pictaro", "Transparency", 63);
  }
  std::unique_ptr<TFrmMain> frmMain;
  Start(frmMain);
  TRegConfig config(std::make_shared<RegistryFile>(RegistryPath()), nullptr);
  EXPECT_EQ(config.GetTransparency(), 63);
}

TEST_F(FrmMainLifecycle, PortMessagesReachTheirHandlers) {
  std::unique_ptr<TFrmMain> frmMain;
  Start(frmMain);
  ASSERT_TRUE(frmMain->StartupComplete());
  // current + 1 is always another id than current, so exactly one of the two layout messages names
  // the current layout.
  const int current = TAlbums(AlbumsIni()).GetCurrentAlbumId();

  ::testing::internal::CaptureStderr();
  // Three messages in a fixed order; the log must show each one handled, and in the order they
  // were posted.
  EXPECT_TRUE(PostPortMessage(kCorvanaPortName, {WM_DESKTOPCLICK, 12, -34}));
  EXPECT_TRUE(PostPortMessage(kCorvanaPortName, {WM_LAYOUTSAVED, current + 1, 0}));
  EXPECT_TRUE(PostPortMessage(kCorvanaPortName, {WM_LAYOUTSAVED, current, 0}));
  RunEventsFor(300);
  const std::string log = ::testing::internal::GetCapturedStderr();

  // find returns npos for a missing text, which compares greater than any position, so the
  // ASSERT_NE lines come first and the order checks only ever compare real positions.
  const auto at = [&](const std::string& text) { return log.find(text); };
  const std::string otherId = std::to_string(current + 1);
  const std::string currentId = std::to_string(current);
  ASSERT_NE(at("received message 1928 wParam 12 lParam -34"), std::string::npos) << log;
  ASSERT_NE(at("layout " + otherId + " saved; not the current layout"), std::string::npos) << log;
  ASSERT_NE(at("layout " + currentId + " saved; redrawing the album"), std::string::npos) << log;
  EXPECT_LT(at("received message 1928"), at("layout " + otherId + " saved"));
  EXPECT_LT(at("layout " + otherId + " saved"), at("layout " + currentId + " saved"));
}

TEST_F(FrmMainLifecycle, ThePortGoesAwayWithTheWindow) {
  std::unique_ptr<TFrmMain> frmMain;
  Start(frmMain);
  // Destroying the window closes its port, so a later post has nobody to reach and returns false.
  frmMain.reset();
  EXPECT_FALSE(PostPortMessage(kCorvanaPortName, {WM_LAYOUTSAVED, 1, 0}));
}

TEST_F(FrmMainLifecycle, TerminationSignalsAreCloseRequests) {
  // A fresh window for each signal; the 3000 ms single shot ends the loop only if the signal did
  // not, and marks that case as a timeout.
  for (const int number : {SIGTERM, SIGINT}) {
    std::unique_ptr<TFrmMain> frmMain;
    Start(frmMain);
    bool timedOut = false;
    QTimer::singleShot(3000, [&] {
      timedOut = true;
      QCoreApplication::quit();
    });
    // raise delivers the signal before exec starts; the loop must then end by itself and the
    // window must count it as a close request.
    raise(number);
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut) << "signal " << number;
    EXPECT_TRUE(frmMain->CloseRequested());
  }
}

TEST_F(FrmMainLifecycle, AFailedStepIsReportedAndSkipsTheRest) {
  // A settings file that cannot be read: the settings step fails.
  std::filesystem::create_directories(RegistryPath());
  std::unique_ptr<TFrmMain> frmMain;
  const std::string log = Start(frmMain);
  EXPECT_FALSE(frmMain->StartupComplete());
  EXPECT_NE(log.find("message box [Pictaro View]: "), std::string::npos) << log;
  EXPECT_EQ(log.find("start-up complete"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(AlbumsIni()));
}

TEST_F(FrmMainLifecycle, PhotoListsThatCouldNotBeReadAreNotOverwritten) {
  // "dirs.lis" is read fine, then "photosused.lis" fails. Written back, "dirs.lis" would get CR LF.
  WriteFile(user_.lists() + "dirs.lis", "/photos/a\n");
  std::filesystem::create_directory(user_.lists() + "photosused.lis");  // unreadable as a list
  std::unique_ptr<TFrmMain> frmMain;
  const std::string log = Start(frmMain);
  EXPECT_FALSE(frmMain->StartupComplete()) << log;
  ::testing::internal::CaptureStderr();
  // Shutdown is where the lists are written; a start-up that failed part way must leave dirs.lis
  // with its LF-only line as it was read.
  frmMain.reset();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(user_.lists() + "dirs.lis"), "/photos/a\n");
}

TEST_F(FrmMainLifecycle, PhotoListsAreSavedAtShutDown) {
  WriteFile(user_.lists() + "dirs.lis", "/photos/a\r\n");
  std::unique_ptr<TFrmMain> frmMain;
  Start(frmMain);
  ASSERT_TRUE(frmMain->StartupComplete());
  // With the file gone after start-up, the file found afterwards can only come from the write at
  // shutdown, with CR LF endings.
  std::filesystem::remove(user_.lists() + "dirs.lis");
  ::testing::internal::CaptureStderr();
  frmMain.reset();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(user_.lists() + "dirs.lis"), "/photos/a\r\n");
}

// An older version kept the lists in the program folder: the first start moves them to the user's
// data folder and the photo cycle goes on where it was ("a.png" shown already, not again).
TEST_F(FrmMainLifecycle, AnUpgradeMovesTheListsOutOfTheProgramFolderAndKeepsThePhotoCycle) {
  const std::string photos = user_.MakeFolder("photos");
  for (const char* name : {"a.png", "b.png", "c.png"}) SavePng(photos + "/" + name, Bitmap(40, 30));
  const std::string program = user_.root() + "/app/";
  WriteFile(program + "dirs.lis", photos + "\r\n");
  // Before the move b and c are still to come and a is already used; one layout with one layer
  // takes a single photo.
  WriteFile(program + "photos.lis", photos + "/b.png\r\n" + photos + "/c.png\r\n");
  WriteFile(program + "photosused.lis", photos + "/a.png\r\n");
  WriteFile(program + "wallpaper.lis", "/my/backgrounds\r\n");
  const std::string albums = user_.root() + "/home/.local/share/Pictaro/Albums/";
  std::filesystem::create_directories(albums);
  WriteFile(albums + "Albums.ini", "[main]\r\nCurrentAlbumId=1\r\nLastId=1\r\n[1]\r\nName=One\r\n");
  WriteFile(albums + "1.ini", "[main]\r\nLayersCount=1\r\nOffsetX=0\r\nOffsetY=0\r\n"
                              "[layer0]\r\nl=100\r\nt=0\r\nr=100\r\nb=75\r\nfn=\r\n");

  std::unique_ptr<TFrmMain> frmMain;
  const std::string log = Start(frmMain);
  ASSERT_TRUE(frmMain->StartupComplete()) << log;
  // After start-up none of the four lists remains in the program folder.
  for (const char* name : {"dirs.lis", "photos.lis", "photosused.lis", "wallpaper.lis"}) {
    EXPECT_FALSE(std::filesystem::exists(program + name)) << name;
  }
  ::testing::internal::CaptureStderr();
  frmMain.reset();
  ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(ReadFile(user_.lists() + "dirs.lis"), photos + "\r\n");
  EXPECT_EQ(ReadFile(user_.lists() + "wallpaper.lis"), "/my/backgrounds\r\n");
  const std::string used = ReadFile(user_.lists() + "photosused.lis");
  const std::string left = ReadFile(user_.lists() + "photos.lis");
  const std::string b = photos + "/b.png\r\n", c = photos + "/c.png\r\n";
  // Exactly one of b and c has moved behind a in the used list and the other is left; either
  // outcome passes, and a is never in the remaining list.
  EXPECT_TRUE((used == photos + "/a.png\r\n" + b && left == c) ||
              (used == photos + "/a.png\r\n" + c && left == b))
      << "used:\n" << used << "left:\n" << left;
}

// Throws from its event handler on QEvent::User, so an exception escapes Qt's event dispatch.
class Thrower : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("thrown in a handler");
    return QObject::event(event);
  }
};

TEST_F(FrmMainLifecycle, AnErrorEscapingAHandlerIsReportedAndTheProgramGoesOn) {
  Thrower thrower;
  ::testing::internal::CaptureStderr();
  // Posting and then processing makes the throw happen inside the event loop, not in the test's
  // own code.
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  QTimer timer;
  // The slot wrapped by Guarded throws when the 0 ms single-shot timer fires during RunEventsFor;
  // both reports must appear as message box lines, and the test goes on running afterwards. No
  // TFrmMain exists in this test.
  QObject::connect(&timer, &QTimer::timeout, &timer,
                   Guarded([] { throw std::runtime_error("thrown in a slot"); }));
  timer.setSingleShot(true);
  timer.start(0);
  RunEventsFor(200);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("message box [Pictaro View]: thrown in a handler"), std::string::npos) << log;
  EXPECT_NE(log.find("message box [Pictaro View]: thrown in a slot"), std::string::npos) << log;
}

}  // namespace
}  // namespace pictaro
