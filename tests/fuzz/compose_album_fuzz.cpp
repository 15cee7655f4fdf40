// ComposeAlbum and ComposeWallpaper on any layout file: hostile slot counts, boxes, positions,
// offsets and frame names. Every slot shows a tiny placeholder photo, some through a tiny frame,
// on a small fake screen. An Error (a picture too large to hold) is an answer; a crash, a
// sanitizer report or a runaway allocation is not.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop/album/album_desktop.h"
#include "fuzz_support.h"
#include "model/core/bitmap.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/initial_settings.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"
#include "model/settings/registry_store.h"

using namespace pictaro;

namespace {

class StillDesktop : public DesktopBackend {
 public:
  std::string name() const override { return "fuzz"; }
  DesktopWallpaper ReadDesktopSettings() override { return shown; }
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override { shown = wallpaper; }
  void ApplyWallpaper() override {}
  std::uint32_t DesktopColour() override { return 0x302010; }
  DesktopWallpaper shown;
};

// The program folder: the placeholder photo and one small frame ("Frames/f.png") with its
// definition and mask, as a layout's "fn" may name it.
void MakeProgramFolder(const std::string& program) {
  std::filesystem::create_directories(program + "Frames");
  const std::string photo = ReadWholeFile(PICTARO_SOURCE_DIR "/tests/fuzz/tiny_photo.jpg");
  WriteFileAtomically(program + "VarPhoto.JPG", photo, Durability::kAtomicOnly);
  WriteFileAtomically(program + "Frames/m.jpg", photo, Durability::kAtomicOnly);
  Bitmap frame(12, 10);
  frame.fillAlpha(0);
  for (int x = 0; x < 12; ++x) frame.alphaRow(0)[x] = frame.alphaRow(9)[x] = 255;
  SavePng(program + "Frames/f.png", frame);
  WriteFileAtomically(program + "Frames/f.ini",
                      "[frame]\r\nftype=0\r\nmark=m.jpg\r\nshowshadow=1\r\n",
                      Durability::kAtomicOnly);
}

struct World {
  World() {
    MakeProgramFolder(program);
    std::filesystem::create_directories(albums);
    InstallInitialSettings(*store, albums);
    config.SetAddShadow(true);
    album = std::make_unique<AlbumDesktop>(AlbumDesktopParts{
        .state = albumState,
        .config = config,
        .desktop = desktop,
        .clock = clock,
        .layout = [this]() -> const TLayersInfo& { return layout; },
        .nextPhoto = [] { return std::string(); },  // every slot gets the placeholder
        .nextWallpaper = [] { return std::string(); },
        .screens = [] { return ScreenLayoutOf(320, 200, {}, 1.0); },
        .programFolder = program,
        .wallpaperFile = albums + "Pictaro.bmp",
        .albumFile = albums + "mark.png",
        .renderThreads = 1});
  }

  std::string program = fuzz::Scratch() + "app/";
  std::string albums = fuzz::Scratch() + "albums/";
  std::shared_ptr<MemoryRegistryStore> store = std::make_shared<MemoryRegistryStore>();
  TRegConfig config{store, nullptr};
  TLayersInfo layout{albums + "1.ini"};
  StillDesktop desktop;
  ManualClock clock{EncodeDateTime(2026, 5, 4, 10, 0, 0)};
  AlbumState albumState;
  std::unique_ptr<AlbumDesktop> album;
};

// An album whose slots lie far apart is a large picture, up to kMaxBitmapPixels, and writing
// it as mark.png takes seconds: a cost of its size, not a fault the fuzzer should stop at. Such
// layouts are skipped so the search goes on elsewhere; those beyond the limit are still tried,
// as they must be refused.
bool LargeButAllowed(const TLayersInfo& layout, int screenWidth) {
  const IniFile::Batch read = layout.BeginRead();
  const int count = std::min(layout.GetLayersCount(), kMaxSlots);
  std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    TRect box;
    std::string fn;
    layout.ReadLayer(i, box, fn);
    const std::int64_t x = std::int64_t{screenWidth} - box.left;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + std::max(box.right, 0));
    minY = std::min<std::int64_t>(minY, box.top);
    maxY = std::max<std::int64_t>(maxY, std::int64_t{box.top} + std::max(box.bottom, 0));
  }
  if (count < 2) return false;
  const double area = double(maxX - minX + 1) * double(maxY - minY + 1);
  return area > 2e7 && area <= double(kMaxBitmapPixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  fuzz::WriteInput(world.layout.path(), data, size);
  if (LargeButAllowed(world.layout, 320)) return 0;
  try {
    world.album->ComposeAlbum();
  } catch (const Error&) {
    return 0;  // refused, e.g. an album too large to hold
  }
  Bitmap mark;
  LoadPictureByExtension(world.albums + "mark.png", mark);
  if (mark.empty()) fuzz::Violated("mark.png is empty");
  world.album->ComposeWallpaper("", 0);  // never throws: a failure keeps the old Pictaro.bmp
  return 0;
}
