/*
 * Keeps the wallpaper values and the background colour in the registry file through the shared
 * registry helpers. ApplyWallpaper does nothing, so the values are never shown.
 */
#include "platform/desktop_backend_headless.h"

#include "platform/desktop_backend_registry.h"

namespace pictaro {

DesktopWallpaper HeadlessDesktopBackend::ReadDesktopSettings() {
  return ReadRegistryWallpaper(registry_);
}

void HeadlessDesktopBackend::WriteDesktopSettings(const DesktopWallpaper& wallpaper) {
  WriteRegistryWallpaper(registry_, wallpaper);
}

std::uint32_t HeadlessDesktopBackend::DesktopColour() { return RegistryDesktopColour(registry_); }

}  // namespace pictaro
