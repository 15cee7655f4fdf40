// Composing the album of one giant slot, measured in a child process, for the time and memory
// that a slot far larger than the monitor costs:
//   giant_slot_driver PHOTO [FRAME] [WIDTH HEIGHT]
// The layout holds one slot of l=15000 t=0 r=15000 b=15000 (a photo box of 15 000 x 15 000
// layout pixels hanging from the monitor's top-right corner), shadows on, FRAME its frame name
// relative to the program folder (empty: no frame). The monitor is 1920 x 1080 unless WIDTH and
// HEIGHT say otherwise. The child runs ChangePhotos (album, "mark.png", "Pictaro.bmp") in a
// scratch folder; the parent prints the child's wall time, CPU time and peak resident memory
// (getrusage of the child), and the sizes of the pictures written.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/album/album_desktop.h"
#include "model/core/bitmap.h"
#include "model/core/file_io.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend_headless.h"

namespace {

struct Run {
  std::string work;
  std::string photo;
  std::string frame;
  int width = 1920;
  int height = 1080;
};

int Compose(const Run& run) {
  using namespace pictaro;
  const std::string albums = run.work + "albums/";
  std::filesystem::create_directories(albums);
  WriteFileAtomically(albums + "giant.ini",
                      "[main]\r\nLayersCount=1\r\nOffsetX=0\r\nOffsetY=0\r\n"
                      "[layer0]\r\nl=15000\r\nt=0\r\nr=15000\r\nb=15000\r\nfn=" +
                          run.frame + "\r\n",
                      Durability::kAtomicOnly);
  auto store = std::make_shared<MemoryRegistryStore>();
  TRegConfig config(store, nullptr);
  config.SetAddShadow(true);
  config.SetChangeWallpaper(false);
  config.SetTransparency(255);
  config.SetOriginalWp("");
  config.SetOriginalT(0);
  config.SetOriginalTT(0);
  TLayersInfo layout(albums + "giant.ini");
  HeadlessDesktopBackend desktop(*store);
  SystemClock clock;
  AlbumState state;
  const std::string photo = run.photo;
  const int width = run.width, height = run.height;
  AlbumDesktop album(AlbumDesktopParts{
      .state = state,
      .config = config,
      .desktop = desktop,
      .clock = clock,
      .layout = [&]() -> const TLayersInfo& { return layout; },
      .nextPhoto = [photo] { return photo; },
      .nextWallpaper = [] { return std::string(); },
      .saveDraws = {},
      .screens = [width, height] { return ScreenLayoutOf(width, height, {}, 1.0); },
      .programFolder = PICTARO_APP_DIR "/",
      .wallpaperFile = albums + "Pictaro.bmp",
      .albumFile = albums + "mark.png",
      .renderThreads = 2});
  album.ChangePhotos();
  return FileExists(albums + "Pictaro.bmp") ? 0 : 1;
}

std::string SizeOf(const std::string& path) {
  pictaro::Bitmap picture;
  try {
    pictaro::LoadPictureByExtension(path, picture);
  } catch (const std::exception& error) {
    return std::string("unreadable (") + error.what() + ")";
  }
  return std::to_string(picture.width()) + " x " + std::to_string(picture.height());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: %s PHOTO [FRAME] [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  Run run;
  run.photo = argv[1];
  if (argc >= 3) run.frame = argv[2];
  if (argc == 5) {
    run.width = std::atoi(argv[3]);
    run.height = std::atoi(argv[4]);
  }
  char folder[] = "/tmp/giant-slot-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  run.work = std::string(folder) + "/";

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return 1;
  if (child == 0) ::_exit(Compose(run));
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return 1;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                     usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  std::printf("exit %d, wall %.2f s, cpu %.2f s, peak RSS %.1f MB\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1, wall, cpu, usage.ru_maxrss / 1024.0);
  std::printf("mark.png %s, Pictaro.bmp %s\n", SizeOf(run.work + "albums/mark.png").c_str(),
              SizeOf(run.work + "albums/Pictaro.bmp").c_str());
  std::filesystem::remove_all(folder);
  return 0;
}
