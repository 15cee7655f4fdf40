// The cost of an idle tick of t_watch: photos shown, the desktop showing the album, no change
// due. It reads the desktop's wallpaper values and the schedule settings from the registry file,
// and does nothing else. Target: well under 1 ms of CPU.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "desktop/album/album_desktop.h"
#include "model/settings/initial_settings.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "platform/desktop_backend_headless.h"
#include "platform/registry_file.h"

namespace pictaro {
namespace {

void BM_IdleTick(benchmark::State& state) {
  char pattern[] = "/tmp/pictaro-tick-bench-XXXXXX";
  const std::string work = std::string(mkdtemp(pattern)) + "/";
  const std::string albums = work + "albums/";
  std::filesystem::create_directories(albums);
  auto registry = std::make_shared<RegistryFile>(work + "registry.reg");
  InstallInitialSettings(*registry, albums);
  TRegConfig config(registry, nullptr);
  HeadlessDesktopBackend desktop(*registry);
  desktop.WriteDesktopSettings({albums + "Pictaro.bmp", 1, 0});
  TLayersInfo layout(albums + "1.ini");
  SystemClock clock;

  AlbumState albumState;
  albumState.LastPhotoChange = clock.Now();
  AlbumDesktop album(AlbumDesktopParts{
      .state = albumState,
      .config = config,
      .desktop = desktop,
      .clock = clock,
      .layout = [&]() -> const TLayersInfo& { return layout; },
      .nextPhoto = [] { return std::string(); },
      .nextWallpaper = [] { return std::string(); },
      .screens = [] { return ScreenLayoutOf(1920, 1080, {}, 1.0); },
      .programFolder = work,
      .wallpaperFile = albums + "Pictaro.bmp",
      .albumFile = albums + "mark.png",
      .renderThreads = 1});
  int errors = 0;
  for (auto _ : state) {
    album.Tick([&](const std::string&) { ++errors; });
  }
  // An idle tick composes nothing: no album image may appear.
  if (errors != 0 || std::filesystem::exists(albums + "mark.png")) {
    state.SkipWithError("the tick was not idle");
  }
  std::filesystem::remove_all(work);
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pictaro

BENCHMARK_MAIN();
