/*
 * Implements the helpers the album tests share: a temporary folder removed with its content, a
 * desktop fake that counts reads, writes and applies, generated bitmaps, and a pixel-by-pixel
 * bitmap comparison. AlbumWorld installs new-user settings and an empty layout file, then builds
 * an AlbumDesktop from its own fields. The lambdas it hands over capture `this`, so the photo
 * lists, screen and layout that tests change later are read at each call, and the world must
 * outlive its album.
 */
#include "album_world.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/initial_settings.h"

namespace pictaro::testing {

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the six X in place with a unique name and creates the directory, so the
  // pattern must be a writable array rather than a string literal.
  char pattern[] = "/tmp/pictaro-album-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  // The trailing "/" lets callers append a file name directly.
  path_ = std::string(pattern) + "/";
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps remove_all from throwing out of the destructor; a folder that
  // cannot be removed is simply left.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

DesktopWallpaper FakeDesktop::ReadDesktopSettings() {
  // The read is counted before the failure check, so a failing read still shows in `reads`.
  ++reads;
  if (readFails) throw Error("'x' is not a valid integer value");
  return shown;
}

void FakeDesktop::WriteDesktopSettings(const DesktopWallpaper& wallpaper) {
  ++writes;
  shown = wallpaper;
}

Bitmap SolidBitmap(int width, int height, std::uint32_t colour, int alpha) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
  }
  // With the default -1, fillAlpha is never called and the alpha plane stays as the constructor
  // made it.
  if (alpha >= 0) bitmap.fillAlpha(static_cast<std::uint8_t>(alpha));
  return bitmap;
}

Bitmap PatternBitmap(int width, int height) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Worked: pixel (300, 10) has red 300 % 256 = 44, green 10 and blue 310 / 256 = 1, packed as
      // 0x010A2C.
      const std::uint32_t red = x % 256, green = y % 256, blue = ((x + y) / 256) % 256;
      bitmap.setPixel(x, y, red | green << 8 | blue << 16);
    }
  }
  return bitmap;
}

std::string FirstDifference(const Bitmap& expected, const Bitmap& actual) {
  std::ostringstream out;
  // Sizes are compared first because the pixel loop reads both bitmaps at the expected bitmap's
  // coordinates.
  if (expected.width() != actual.width() || expected.height() != actual.height()) {
    out << "size " << actual.width() << "x" << actual.height() << ", expected "
        << expected.width() << "x" << expected.height();
    return out.str();
  }
  if (expected.hasAlpha() != actual.hasAlpha()) return "alpha plane differs";
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      // Scanning row by row reports the first mismatch in reading order, checking colour and alpha
      // together.
      if (expected.pixel(x, y) != actual.pixel(x, y) ||
          expected.alphaAt(x, y) != actual.alphaAt(x, y)) {
        // Coordinates are written in decimal and values in hex, as colour/alpha for actual and
        // then expected.
        out << std::hex << "pixel (" << std::dec << x << ", " << y << "): " << std::hex
            << actual.pixel(x, y) << "/" << int(actual.alphaAt(x, y)) << ", expected "
            << expected.pixel(x, y) << "/" << int(expected.alphaAt(x, y));
        return out.str();
      }
    }
  }
  return "";
}

AlbumWorld::AlbumWorld() {
  std::filesystem::create_directories(program());
  // The settings are installed into the store first, so SetAddShadow(false) applies on top of
  // them.
  InstallInitialSettings(*store, albums());
  // Plain photos make the expected pixels easy to state; the shadow has tests of its own.
  config.SetAddShadow(false);
  layout = std::make_unique<TLayersInfo>(albums() + "test.ini");
  // Saves an empty layout: zero slots and both offsets 0.
  SetLayout({});
  // album is built last because its layout lambda dereferences `layout`, which must exist by then.
  album = std::make_unique<AlbumDesktop>(Parts());
}

AlbumDesktopParts AlbumWorld::Parts() {
  // Returns the next entry and advances the counter, or "" once the list is used up, leaving the
  // counter where it stopped.
  auto drawFrom = [](const std::vector<std::string>& list, int& drawn) {
    return drawn < static_cast<int>(list.size()) ? list[drawn++] : std::string();
  };
  return AlbumDesktopParts{
      .state = state,
      .config = config,
      .desktop = desktop,
      .clock = clock,
      .layout = [this]() -> const TLayersInfo& { return *layout; },
      .nextPhoto = [this, drawFrom] { return drawFrom(photos, photosDrawn); },
      .nextWallpaper = [this, drawFrom] { return drawFrom(wallpapers, wallpapersDrawn); },
      .screens = [this] { return screen; },
      .programFolder = program(),
      .wallpaperFile = wallpaperFile(),
      .albumFile = albumFile(),
      .renderThreads = 2};
}

std::string AlbumWorld::WritePicture(const std::string& path, const Bitmap& bitmap) {
  // Only a lowercase ".bmp" ending after at least one other character selects BMP; everything
  // else, ".BMP" included, is saved as PNG.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0) {
    SaveBmp24(path, bitmap);
  } else {
    SavePng(path, bitmap);
  }
  return path;
}

void AlbumWorld::SetLayout(const std::vector<TRect>& slots, int offsetX, int offsetY,
                           const std::string& frame) {
  // All writes go into one batch, which is saved only by the commit at the end.
  IniFile::Batch save = layout->BeginSave();
  layout->SetLayersCount(static_cast<int>(slots.size()));
  layout->SetOffsetX(offsetX);
  layout->SetOffsetY(offsetY);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Every slot gets the same frame file.
    layout->WriteLayer(static_cast<int>(i), slots[i], frame);
  }
  save.commit();
}

void AlbumWorld::SetPhotos(std::vector<std::string> list) {
  photos = std::move(list);
  // Resetting the counter makes the next draw hand out the first of the new paths.
  photosDrawn = 0;
}

}  // namespace pictaro::testing
