#include "platform/desktop_backend_x11.h"

#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "platform/desktop_backend_registry.h"
#include "platform/desktop_backend_x11_paint.h"
#include "platform/desktop_backend_x11_root.h"

namespace pictaro {
namespace {

Bitmap LoadedOrEmpty(const std::string& path) {
  Bitmap picture;
  if (path.empty() || !FileExists(path)) return picture;
  try {
    if (!LoadPictureByContent(path, picture)) picture.freeImage();
  } catch (const FileError&) {
    picture.freeImage();
  }
  return picture;
}

}  // namespace

DesktopWallpaper X11DesktopBackend::ReadDesktopSettings() { return ReadRegistryWallpaper(registry_); }

void X11DesktopBackend::WriteDesktopSettings(const DesktopWallpaper& wallpaper) {
  WriteRegistryWallpaper(registry_, wallpaper);
}

void X11DesktopBackend::ApplyWallpaper() {
  const DesktopWallpaper wallpaper = ReadRegistryWallpaper(registry_);
  const std::uint32_t colour = RegistryDesktopColour(registry_);
  const DesktopFill fill{colour, colour, Shading::kSolid};
  const Bitmap picture = LoadedOrEmpty(wallpaper.path);
  SetRootPicture(displayName_, [&](int width, int height) {
    return PaintDesktop(picture, WallpaperStyleCode(wallpaper.style, wallpaper.tile), fill, width,
                        height);
  });
}

std::uint32_t X11DesktopBackend::DesktopColour() { return RegistryDesktopColour(registry_); }

}  // namespace pictaro
