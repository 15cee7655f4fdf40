// The session drives the album without Qt: compositions on the worker, their results installed
// on the owner's thread, bursts coalesced, layout switches and hiding superseding what runs, and
// a shut-down that restores the user's wallpaper even while a composition runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/album/album_desktop.h"
#include "desktop/library/photos_lib.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/albums.h"
#include "model/settings/layers_info.h"
#include "model/core/error.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend_headless.h"
#include "tests/unit/session/session_world.h"

namespace pictaro {
namespace {

using testing::SessionWorld;

std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The album of a session's settings and layout 1, composed step by step on the calling thread:
// the reference the worker's results are held against.
struct OneThreadAlbum {
  struct QuietDesktop : DesktopBackend {
    std::string name() const override { return "test"; }
    DesktopWallpaper ReadDesktopSettings() override { return {}; }
    void WriteDesktopSettings(const DesktopWallpaper&) override {}
    void ApplyWallpaper() override {}
    std::uint32_t DesktopColour() override { return 0; }
  };

  OneThreadAlbum(SessionWorld& w, const std::string& folder, int layoutId = 1)
      : config(std::make_shared<RegistryFile>(w.registry->path()), nullptr),
        layout(w.Albums() + std::to_string(layoutId) + ".ini"),
        steps(AlbumDesktopParts{.state = state,
                                .config = config,
                                .desktop = desktop,
                                .clock = w.clock,
                                .layout = [this]() -> const TLayersInfo& { return layout; },
                                .nextPhoto = [] { return std::string(); },
                                .nextWallpaper = [] { return std::string(); },
                                .screens = [] { return ScreenLayoutOf(320, 200, {}, 1.0); },
                                .programFolder = w.program(),
                                .wallpaperFile = folder + "Pictaro.bmp",
                                .albumFile = folder + "mark.png",
                                .renderThreads = 1}) {}

  TRegConfig config;
  TLayersInfo layout;
  AlbumState state;
  QuietDesktop desktop;
  AlbumDesktop steps;
};

class CorvanaSessionTest : public ::testing::Test {
 protected:
  void StartSettled() {
    w.Start();
    w.Settle();
  }
  // Lets the first tick adopt the user's wallpaper and install the album over it.
  void Install() {
    w.session->Tick(ReportTo());
    w.Settle();
    ASSERT_EQ(w.Desktop(), w.AlbumWallpaper());
  }
  std::function<void(const std::string&)> ReportTo() {
    return [this](const std::string& error) { w.reports.push_back(error); };
  }
  void ExpectAlbumMovesFromAToB(const std::function<void()>& move);
  // What a test's desktop backend refers to: it lives until the session has shut down.
  bool refuses = true;
  std::vector<std::string> writes;
  SessionWorld w;
};

TEST_F(CorvanaSessionTest, StartComposesOnTheWorkerAndTheFirstTickInstalls) {
  w.Start();
  EXPECT_TRUE(w.session->Started());
  EXPECT_FALSE(w.session->Idle());  // the album is composed on the worker
  w.Settle();
  EXPECT_TRUE(std::filesystem::exists(w.Albums() + "mark.png"));
  EXPECT_EQ(w.Desktop(), w.userWallpaper + " 2 0");  // start-up installs nothing

  Install();
  EXPECT_EQ(TRegConfig(std::make_shared<RegistryFile>(w.registry->path()), nullptr).GetOriginalWp(),
            w.userWallpaper);
  EXPECT_TRUE(w.reports.empty());
}

// The photo change on the worker writes what the one-step-after-the-other path writes: the same
// "mark.png" and "Pictaro.bmp", byte for byte, and installs it.
TEST_F(CorvanaSessionTest, PhotoChangeOnTheWorkerWritesWhatTheSynchronousStepsWrite) {
  StartSettled();
  w.SetSlots(1, {{120, 10, 60, 40}, {60, 30, 50, 50}, {200, 100, 80, 30}});
  Install();
  w.session->ChangePhotos();
  w.Settle();
  const std::string album = Bytes(w.Albums() + "mark.png");
  const std::string wallpaper = Bytes(w.Albums() + "Pictaro.bmp");
  ASSERT_FALSE(wallpaper.empty());

  // The reference: the same settings and layout composed step by step on this thread.
  const std::string reference = w.home_.MakeFolder("reference") + "/";
  OneThreadAlbum one(w, reference);
  one.steps.ComposeAlbum();
  one.steps.ComposeWallpaper(w.userWallpaper, 2);
  EXPECT_EQ(album, Bytes(reference + "mark.png"));
  EXPECT_EQ(wallpaper, Bytes(reference + "Pictaro.bmp"));
  EXPECT_EQ(w.session->Status().photos,
            std::vector<std::string>(3, w.program() + "VarPhoto.JPG"));
}

// 10 000 requests while one composition runs give that one and one more.
TEST_F(CorvanaSessionTest, BurstOfRequestsGivesAtMostTwoCompositions) {
  StartSettled();
  Install();
  const int before = w.session->CompositionsStarted();
  for (int i = 0; i < 10000; ++i) w.session->ChangePhotos();
  w.session->SetTransparency(128);  // a wallpaper request folds into the pending photo change
  w.Settle();
  EXPECT_EQ(w.session->CompositionsStarted() - before, 2);
  EXPECT_EQ(w.Desktop(), w.AlbumWallpaper());
}

// A layout switch while a composition runs: the running one is superseded, its album never
// installed, and "mark.png" ends as the new layout's album alone.
TEST_F(CorvanaSessionTest, LayoutSwitchSupersedesTheRunningComposition) {
  StartSettled();
  w.SetSlots(1, {{300, 0, 200, 150}});
  const int second = w.AddLayout("Second", {{50, 20, 40, 30}});
  w.session->LayoutSaved(1);
  w.Settle();
  Install();
  w.session->ChangePhotos();
  w.session->SwitchLayout(second);
  w.Settle();
  const std::string reference = w.home_.MakeFolder("reference") + "/";
  OneThreadAlbum(w, reference, second).steps.ComposeAlbum();
  EXPECT_EQ(Bytes(w.Albums() + "mark.png"), Bytes(reference + "mark.png"));
  EXPECT_EQ(w.Desktop(), w.AlbumWallpaper());
  EXPECT_EQ(w.session->Status().layoutId, second);
  // The slot table follows at once: the new slot answers, the old one's place does not.
  const std::string clicked = w.session->PhotoAt(320 - 50 + 5, 25);
  EXPECT_EQ(clicked, w.program() + "VarPhoto.JPG");
  EXPECT_EQ(w.session->PhotoAt(320 - 300 + 100, 100), "");
}

TEST_F(CorvanaSessionTest, HidingWhileComposingKeepsTheUsersWallpaper) {
  StartSettled();
  Install();
  w.session->ChangePhotos();
  w.session->SetPhotosShown(false);
  EXPECT_EQ(w.Desktop(), w.userWallpaper + " 2 0");
  w.Settle();
  EXPECT_EQ(w.Desktop(), w.userWallpaper + " 2 0");
  w.session->Tick(ReportTo());  // hidden: the timer does nothing
  w.Settle();
  EXPECT_EQ(w.Desktop(), w.userWallpaper + " 2 0");
  w.session->SetPhotosShown(true);
  w.Settle();
  EXPECT_EQ(w.Desktop(), w.AlbumWallpaper());
}

TEST_F(CorvanaSessionTest, ShutdownWhileComposingRestoresTheWallpaperAndSavesTheLists) {
  StartSettled();
  Install();
  w.session->ChangePhotos();
  EXPECT_TRUE(w.session->Shutdown());
  EXPECT_EQ(w.Desktop(), w.userWallpaper + " 2 0");
  EXPECT_TRUE(std::filesystem::exists(w.program() + "photosused.lis"));
  // Requests after shut-down are ignored, and its completions install nothing.
  w.session->ChangePhotos();
  w.queue.RunUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(w.Desktop(), w.userWallpaper + " 2 0");
}

// The X server went away: the lists are saved, the desktop is not touched (putting the user's
// wallpaper back needs it), and nothing is installed afterwards.
TEST_F(CorvanaSessionTest, ShutdownWithoutTheDesktopSavesTheListsAndLeavesTheDesktop) {
  StartSettled();
  Install();
  std::filesystem::remove(w.program() + "photos.lis");
  std::filesystem::remove(w.program() + "photosused.lis");
  w.session->ChangePhotos();
  EXPECT_TRUE(w.session->ShutdownWithoutDesktop(std::chrono::seconds(2)));
  EXPECT_TRUE(std::filesystem::exists(w.program() + "photos.lis"));
  EXPECT_TRUE(std::filesystem::exists(w.program() + "photosused.lis"));
  EXPECT_EQ(w.Desktop(), w.AlbumWallpaper());
  w.queue.RunUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(w.Desktop(), w.AlbumWallpaper());
  EXPECT_TRUE(w.reports.empty()) << w.reports.front();
}

// An album that cannot be written is reported with the error the synchronous path raises, once
// for the tick that found the change due, and the wallpaper is not touched.
TEST_F(CorvanaSessionTest, FailedAlbumWriteIsReportedAsTheSynchronousPathRaisesIt) {
  StartSettled();
  Install();
  std::filesystem::remove(w.Albums() + "mark.png");
  std::filesystem::create_directory(w.Albums() + "mark.png");  // a folder: no file fits there
  const std::string wallpaperBefore = Bytes(w.Albums() + "Pictaro.bmp");
  w.session->ChangePhotos();
  w.Settle();
  ASSERT_EQ(w.reports.size(), 1u);
  EXPECT_NE(w.reports[0].find("mark.png"), std::string::npos) << w.reports[0];
  EXPECT_EQ(Bytes(w.Albums() + "Pictaro.bmp"), wallpaperBefore);

  // The same failure raised by the one-thread path, for comparison.
  std::string synchronous;
  try {
    OneThreadAlbum(w, w.Albums()).steps.ChangePhotos();
  } catch (const std::exception& error) {
    synchronous = error.what();
  }
  EXPECT_EQ(w.reports[0], synchronous);
}

// The headless desktop, with a store that refuses the wallpaper while `refuses` is set.
class RefusingDesktop : public HeadlessDesktopBackend {
 public:
  RefusingDesktop(RegistryStore& registry, const bool& refuses)
      : HeadlessDesktopBackend(registry), refuses_(refuses) {}
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override {
    if (refuses_) throw Error("dconf refused to write picture-uri.");
    HeadlessDesktopBackend::WriteDesktopSettings(wallpaper);
  }

 private:
  const bool& refuses_;
};

// A desktop whose store refuses the album: the notice says so with the store's error instead of
// an error report for every try, and goes once an install goes through.
TEST_F(CorvanaSessionTest, DesktopRefusingTheAlbumIsANoticeUntilAnInstallGoesThrough) {
  w.openDesktop = [this](TRegConfig& config) {
    return std::make_unique<RefusingDesktop>(config.store(), refuses);
  };
  StartSettled();
  EXPECT_EQ(w.session->DesktopNotice(), "");
  w.session->Tick(ReportTo());  // the first install
  w.Settle();
  EXPECT_EQ(w.session->DesktopNotice(),
            "Pictaro cannot put the photo album on this desktop: its wallpaper settings refused "
            "the album (dconf refused to write picture-uri).\n\nPictaro keeps running so that its "
            "tray menu works, but your wallpaper stays as it is.");
  w.session->ChangePhotos();  // an install after a composition on the worker
  w.Settle();
  w.session->Tick(ReportTo());
  w.Settle();
  EXPECT_EQ(w.Desktop(), w.userWallpaper + " 2 0");
  EXPECT_TRUE(w.reports.empty()) << w.reports.front();

  refuses = false;
  w.session->ChangePhotos();
  w.Settle();
  EXPECT_EQ(w.Desktop(), w.AlbumWallpaper());
  EXPECT_EQ(w.session->DesktopNotice(), "");
  // Another failure is an error report again.
  std::filesystem::remove(w.Albums() + "mark.png");
  std::filesystem::create_directory(w.Albums() + "mark.png");
  w.session->ChangePhotos();
  w.Settle();
  EXPECT_EQ(w.reports.size(), 1u);
}

// A desktop that refuses the album keeps showing the user's wallpaper: the watch offers the album
// again only every 30 s instead of composing at every tick.
TEST_F(CorvanaSessionTest, DesktopRefusingTheAlbumIsOfferedItAgainOnlyNowAndThen) {
  w.openDesktop = [this](TRegConfig& config) {
    return std::make_unique<RefusingDesktop>(config.store(), refuses);
  };
  StartSettled();
  w.session->Tick(ReportTo());  // the first install, refused
  w.Settle();
  ASSERT_NE(w.session->DesktopNotice(), "");
  const auto composedDuring = [this](int seconds) {
    const int before = w.session->CompositionsStarted();
    for (int second = 0; second < seconds; ++second) {
      w.clock.Advance(kOneSecond);
      w.session->Tick(ReportTo());
      w.Settle();
    }
    return w.session->CompositionsStarted() - before;
  };
  EXPECT_EQ(composedDuring(29), 1);  // the first tick after the refusal, then nothing
  EXPECT_EQ(composedDuring(30), 1);
  EXPECT_EQ(w.Desktop(), w.userWallpaper + " 2 0");

  refuses = false;
  EXPECT_EQ(composedDuring(30), 1);
  EXPECT_EQ(w.Desktop(), w.AlbumWallpaper());
  EXPECT_EQ(w.session->DesktopNotice(), "");
  EXPECT_TRUE(w.reports.empty()) << w.reports.front();
}

// A headless desktop with a wallpaper per monitor: every write is noted with the monitor the
// backend was aimed at.
class PerMonitorDesktop : public HeadlessDesktopBackend {
 public:
  PerMonitorDesktop(RegistryStore& registry, std::vector<std::string>& writes)
      : HeadlessDesktopBackend(registry), writes_(writes) {}
  bool TakesWholeDesktop() const override { return false; }
  void SetAlbumMonitor(const std::string& connector) override { monitor_ = connector; }
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override {
    writes_.push_back(monitor_ + " " + wallpaper.path);
    HeadlessDesktopBackend::WriteDesktopSettings(wallpaper);
  }

 private:
  std::vector<std::string>& writes_;
  std::string monitor_;
};

// The album moves to another monitor with the same photos (by `move`): the monitor it leaves
// gets the user's wallpaper back first, the album goes on monitor B, and clicks follow it.
void CorvanaSessionTest::ExpectAlbumMovesFromAToB(const std::function<void()>& move) {
  w.openDesktop = [this](TRegConfig& config) {
    return std::make_unique<PerMonitorDesktop>(config.store(), writes);
  };
  w.screens = ScreenLayoutOf(520, 200,
                             {{"B", 320, 0, 200, 100, false}, {"A", 0, 0, 320, 200, true}}, 1);
  w.Start();
  w.Settle();
  w.SetSlots(1, {{60, 10, 50, 40}});
  w.session->LayoutSaved(1);
  w.Settle();
  Install();
  const std::vector<MonitorArea> monitors = w.session->Monitors();
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(monitors[0].name, "A");  // the primary one first
  EXPECT_EQ(w.session->AlbumMonitor(), "A");
  const std::string photo = w.session->PhotoAt(280, 20);
  EXPECT_NE(photo, "");
  EXPECT_EQ(w.session->PhotoAt(480, 20), "");
  const std::string album = w.Albums() + "Pictaro.bmp";
  writes.clear();

  move();
  w.Settle();
  EXPECT_EQ(writes, (std::vector<std::string>{"A " + w.userWallpaper, "B " + album}));
  EXPECT_EQ(w.Desktop(), w.AlbumWallpaper());
  EXPECT_EQ(w.session->AlbumMonitor(), "B");
  EXPECT_EQ(w.session->PhotoAt(480, 20), photo);
  EXPECT_EQ(w.session->PhotoAt(280, 20), "");
  // The wallpaper covers B only.
  Bitmap shown;
  ASSERT_TRUE(LoadPictureByExtension(album, shown));
  EXPECT_EQ(shown.width(), 200);
  EXPECT_TRUE(w.reports.empty());
}

TEST_F(CorvanaSessionTest, ChosenAlbumMonitorTakesTheAlbumAndClicksFollow) {
  ExpectAlbumMovesFromAToB([this] { w.session->SetAlbumMonitor("B"); });
  EXPECT_EQ(TRegConfig(std::make_shared<RegistryFile>(w.registry->path()), nullptr).GetAlbumMonitor(),
            "B");
}

TEST_F(CorvanaSessionTest, AnotherPrimaryMonitorTakesTheAlbumAndClicksFollow) {
  ExpectAlbumMovesFromAToB([this] {
    w.screens = ScreenLayoutOf(520, 200,
                               {{"B", 320, 0, 200, 100, true}, {"A", 0, 0, 320, 200, false}}, 1);
    w.session->ScreensChanged();
  });
}

TEST_F(CorvanaSessionTest, DuePhotoChangeRunsOnceAndStatusTellsTheNextOne) {
  StartSettled();
  Install();
  const int before = w.session->CompositionsStarted();
  w.clock.Advance(1.0);  // far past any interval
  w.session->Tick(ReportTo());
  w.session->Tick(ReportTo());  // while the change runs, ticks wait for it
  w.Settle();
  w.session->Tick(ReportTo());  // the change is recorded: nothing is due any more
  w.Settle();
  EXPECT_EQ(w.session->CompositionsStarted() - before, 1);
  const SessionStatus status = w.session->Status();
  EXPECT_TRUE(status.photosShown);
  ASSERT_TRUE(status.nextPhotoChange.has_value());
  EXPECT_GT(*status.nextPhotoChange, w.clock.Now());
}

// Without the click watcher, clicks on the photos open nothing: where there is a display whose
// clicks could be watched the tray says so, naming the library; without a display nobody is told.
TEST(CorvanaSessionClicks, AMissingClickWatcherIsToldWhereThereIsADisplay) {
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_SESSION_TYPE");
  for (const bool display : {true, false}) {
    SCOPED_TRACE(display ? "with a display" : "without a display");
    if (display) setenv("DISPLAY", ":97", 1);
    else unsetenv("DISPLAY");
    SessionWorld world(true);
    world.Start();
    world.Settle();
    const std::string& unseen = world.session->DesktopClicksUnseen();
    if (display) {
      EXPECT_NE(unseen.find("the click watcher could not be loaded"), std::string::npos) << unseen;
      EXPECT_NE(unseen.find(world.program() + "qvmmousehook.so"), std::string::npos) << unseen;
    } else {
      EXPECT_EQ(unseen, "");
    }
  }
}

}  // namespace
}  // namespace pictaro
