/*
 * Keeps the bare X11 desktop's wallpaper values in the registry and shows them by painting the
 * root window. ReadDesktopSettings first checks the root for a picture set by another program,
 * saves it once as a PNG and points the registry at that file, then returns whatever the registry
 * holds. ApplyWallpaper loads the registry's picture and hands SetRootPicture a painter that
 * composes it over the desktop colour at the screen's size. capturedPixmap_ carries over between
 * reads so a picture is captured only once.
 */
#include "platform/desktop_backend_x11.h"

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/registry_store.h"
#include "platform/app_paths.h"
#include "platform/desktop_backend_registry.h"
#include "platform/desktop_backend_x11_paint.h"
#include "platform/desktop_backend_x11_root.h"

namespace pictaro {
namespace {

// Returns an empty bitmap when the path is empty, the file is missing, the decoder reports failure
// or a FileError is thrown, so PaintDesktop then leaves the plain colour; any other exception
// passes through.
Bitmap LoadedOrEmpty(const std::string& path) {
  Bitmap picture;
  if (path.empty() || !FileExists(path)) return picture;
  try {
    if (!LoadPictureByContent(path, picture)) picture.freeImage();
  } catch (const FileError& error) {
    DebugTrace("no picture from " + path, error);
    picture.freeImage();
  }
  return picture;
}

}  // namespace

std::string X11DesktopBackend::DefaultRootCaptureFile() {
  return DataHome() + "Pictaro/root-picture.png";
}

DesktopWallpaper X11DesktopBackend::ReadDesktopSettings() {
  // Each picture of another program is captured once. Its pixmap id alone cannot tell: the
  // server gives a later setter the id of a freed pixmap again.
  auto foreign = ReadForeignRootPicture(displayName_);
  // Counts as already captured only when both the pixmap id matches and the registry still names
  // the capture file; if the values were changed since, a picture under the same id is captured
  // again.
  const bool captured = foreign && foreign->pixmap == capturedPixmap_ &&
                        registry_.readString(kDesktopKey, "Wallpaper") == captureFile_;
  if (foreign && !captured) {
    // Creates the folders up to and including the last '/'; a capture file name with no '/' makes
    // no folders.
    const std::size_t slash = captureFile_.rfind('/');
    if (slash != std::string::npos) MakeFolders(captureFile_.substr(0, slash + 1));
    SavePng(captureFile_, foreign->pixels, Durability::kDurable);
    // {captureFile_, 0, 0} are the placement numbers the header describes as centred.
    WriteRegistryWallpaper(registry_, {captureFile_, 0, 0});
    // Set only after the save and the registry write, so if either throws it stays unchanged and
    // the next read tries again.
    capturedPixmap_ = foreign->pixmap;
  }
  return ReadRegistryWallpaper(registry_);
}

void X11DesktopBackend::WriteDesktopSettings(const DesktopWallpaper& wallpaper) {
  WriteRegistryWallpaper(registry_, wallpaper);
}

void X11DesktopBackend::ApplyWallpaper() {
  const DesktopWallpaper wallpaper = ReadRegistryWallpaper(registry_);
  const std::uint32_t colour = RegistryDesktopColour(registry_);
  const DesktopFill fill{colour, colour, Shading::kSolid};
  const Bitmap picture = LoadedOrEmpty(wallpaper.path);
  // SetRootPicture calls paint before it returns, with the screen's width and height, so the
  // captured references to picture and wallpaper are still live.
  SetRootPicture(displayName_, [&](int width, int height) {
    return PaintDesktop(picture, WallpaperStyleCode(wallpaper.style, wallpaper.tile), fill, width,
                        height);
  });
}

std::uint32_t X11DesktopBackend::DesktopColour() { return RegistryDesktopColour(registry_); }

}  // namespace pictaro
