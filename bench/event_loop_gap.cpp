// The longest time Corvana's event loop stays away during photo changes: a 1 ms timer on the UI
// thread notes the gaps between its ticks while the session changes the photos of a six-slot
// layout (300 x 225 boxes with shadows) over a 1920 x 1080 screen, the compositions running on
// the session's worker. Prints the longest gap and each change's time; the target is 20 ms.
//
//   event_loop_gap PROGRAM_FOLDER PHOTO... (bench/event_loop_gap.sh makes six 24 MP photos)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/album_fixture.h"
#include "desktop/album/date_time.h"
#include "desktop/library/photos_lib.h"
#include "desktop/session/corvana_session.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"

namespace {

using namespace pictaro;

constexpr int kChanges = 5;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER PHOTO...\n", argv[0]);
    return 2;
  }
  char pattern[] = "/tmp/pictaro-gap-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string home = pattern;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  setenv("PICTARO_DESKTOP_BACKEND", "headless", 1);
  const std::string lists = home + "/lists/";
  std::filesystem::create_directories(lists);
  std::filesystem::create_directories(home + "/photos");
  for (int i = 2; i < argc; ++i) {
    std::filesystem::create_symlink(argv[i], home + "/photos/" + std::to_string(i) + ".jpg");
  }
  std::ofstream(lists + "dirs.lis") << home << "/photos\r\n";

  QCoreApplication app(argc, argv);
  SystemClock clock;
  CorvanaSession session(CorvanaSessionParts{
      .programFolder = std::string(argv[1]) + "/",
      .listFolder = lists,
      .clock = clock,
      .screens = [] { return ScreenLayoutOf(1920, 1080, {}, 1.0); },
      .post = [&app](std::function<void()> function) {
        QMetaObject::invokeMethod(&app, std::move(function), Qt::QueuedConnection);
      },
      .report = [](const std::string& error) { std::fprintf(stderr, "error: %s\n", error.c_str()); },
      .openSettings = {},
      .openDesktop = {},
      .renderThreads = 4,
      .loadHookLibrary = false});
  session.Start();
  session.config().SetAddShadow(true);
  session.photosLib().ScanPhotos();
  bench::WriteTwoColumnLayout(session.config().GetAlbumsPath() +
                                  std::to_string(session.Status().layoutId) + ".ini",
                              6);
  session.LayoutSaved(session.Status().layoutId);

  QElapsedTimer sinceTick;
  qint64 longestGap = 0;
  bool measuring = false;
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (measuring) longestGap = std::max(longestGap, sinceTick.elapsed());
    sinceTick.restart();
  });
  ticker.start();

  // Lets the start-up compositions finish before measuring.
  while (!session.Idle()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  std::vector<qint64> changes;
  for (int change = 0; change < kChanges; ++change) {
    QElapsedTimer took;
    took.start();
    sinceTick.restart();
    measuring = true;
    session.ChangePhotos();
    while (!session.Idle()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    measuring = false;
    changes.push_back(took.elapsed());
  }
  std::printf("photo changes (ms):");
  for (const qint64 ms : changes) std::printf(" %lld", static_cast<long long>(ms));
  std::printf("\nlongest event loop gap: %lld ms (target 20 ms)\n",
              static_cast<long long>(longestGap));
  session.Shutdown();
  std::filesystem::remove_all(home);
  return 0;
}
