// A long run of photo changes, for bench/soak_changes.sh:
//   soak_changes WORKDIR CHANGES X_SERVER_PID PHOTO...
// The desktop backend the session gives (the bare X11 one on the script's Xvfb): a layout of
// four shadowed 300 x 225 slots, the photos handed out in turn for ever, the original wallpaper
// the first photo. After every 100 changes it prints this process's resident memory, its open
// file descriptors and the X server's resident memory (where leaked pixmaps would show), so
// that a run of 1 000 changes shows whether they stay flat after the first few.
#include <dirent.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/album_fixture.h"
#include "desktop/album/album_desktop.h"
#include "model/core/file_io.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend.h"

namespace {

constexpr int kSlots = 4;

long ResidentKilobytes(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  return count - 1;  // the one opendir holds
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pictaro;
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s WORKDIR CHANGES X_SERVER_PID PHOTO...\n", argv[0]);
    return 2;
  }
  const std::string work = std::string(argv[1]) + "/";
  const int changes = std::stoi(argv[2]);
  const std::string server = argv[3];
  const std::vector<std::string> photos(argv + 4, argv + argc);
  const std::string albums = work + "albums/";
  std::filesystem::create_directories(albums);
  std::filesystem::create_directories(work + "app/");

  auto store = std::make_shared<MemoryRegistryStore>();
  TRegConfig config(store, nullptr);
  bench::ConfigureAlbum(config, photos.front(), 2);
  bench::WriteTwoColumnLayout(albums + "soak.ini", kSlots);
  TLayersInfo layout(albums + "soak.ini");
  const std::unique_ptr<DesktopBackend> desktop =
      CreateDesktopBackend(DesktopEnvironment::FromProcess(), *store);
  SystemClock clock;

  AlbumState albumState;
  std::size_t drawn = 0;
  AlbumDesktop album(AlbumDesktopParts{
      .state = albumState,
      .config = config,
      .desktop = *desktop,
      .clock = clock,
      .layout = [&]() -> const TLayersInfo& { return layout; },
      .nextPhoto = [&] { return photos[drawn++ % photos.size()]; },
      .nextWallpaper = [] { return std::string(); },
      .screens = [] { return ScreenLayoutOf(1280, 800, {}, 1.0); },
      .programFolder = work + "app/",
      .wallpaperFile = albums + "Pictaro.bmp",
      .albumFile = albums + "mark.png",
      .renderThreads = 2});

  std::printf("backend %s\nchanges  own RSS MB  open fds  X server RSS MB\n", desktop->name().c_str());
  for (int change = 1; change <= changes; ++change) {
    album.ChangePhotos();
    if (change == 1 || change % 100 == 0) {
      std::printf("%7d  %10.1f  %8d  %15.1f\n", change, ResidentKilobytes("self") / 1024.0,
                  OpenDescriptors(), ResidentKilobytes(server) / 1024.0);
      std::fflush(stdout);
    }
  }
  album.RestoreOriginalWallpaper();
  return 0;
}
