// One automatic photo change as a whole process, for bench/change_photos_vs_convert.sh:
//   change_photos_driver WORKDIR BACKGROUND PHOTO...
// A layout of one slot per photo (300 x 225 boxes, two columns, shadows on), the photos handed
// out in order, the background the user's original wallpaper (centred), a 1920 x 1080 screen,
// transparency 191 (75 %). Runs ChangePhotos: ComposeAlbum writes WORKDIR/albums/mark.png,
// ComposeWallpaper writes WORKDIR/albums/Pictaro.bmp, the headless desktop takes it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/album_fixture.h"
#include "desktop/album/album_desktop.h"
#include "model/core/file_io.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend_headless.h"

int main(int argc, char** argv) {
  using namespace pictaro;
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s WORKDIR BACKGROUND PHOTO...\n", argv[0]);
    return 2;
  }
  const std::string work = std::string(argv[1]) + "/";
  const std::string albums = work + "albums/";
  const std::string program = work + "app/";
  std::filesystem::create_directories(albums);
  std::filesystem::create_directories(program);
  const std::vector<std::string> photos(argv + 3, argv + argc);

  auto store = std::make_shared<MemoryRegistryStore>();
  TRegConfig config(store, nullptr);
  bench::ConfigureAlbum(config, argv[2], 0);
  bench::WriteTwoColumnLayout(albums + "bench.ini", static_cast<int>(photos.size()));
  TLayersInfo layout(albums + "bench.ini");
  HeadlessDesktopBackend desktop(*store);
  SystemClock clock;

  AlbumState albumState;
  std::size_t drawn = 0;
  AlbumDesktop album(AlbumDesktopParts{
      .state = albumState,
      .config = config,
      .desktop = desktop,
      .clock = clock,
      .layout = [&]() -> const TLayersInfo& { return layout; },
      .nextPhoto = [&] { return drawn < photos.size() ? photos[drawn++] : std::string(); },
      .nextWallpaper = [] { return std::string(); },
      .screens = [] { return ScreenLayoutOf(1920, 1080, {}, 1.0); },
      .programFolder = program,
      .wallpaperFile = albums + "Pictaro.bmp",
      .albumFile = albums + "mark.png",
      .renderThreads = 2});
  album.ChangePhotos();
  if (!FileExists(albums + "Pictaro.bmp")) {
    std::fprintf(stderr, "no wallpaper was written\n");
    return 1;
  }
  return 0;
}
