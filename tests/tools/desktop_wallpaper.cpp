// Reads or sets the desktop wallpaper through the desktop backend of the session, as a user who
// picks a picture in the desktop's settings would:
//   pictaro_desktop_wallpaper get                  prints the path, the style and the tile number
//   pictaro_desktop_wallpaper set PATH STYLE TILE  writes the three values and applies them
// The backend is chosen like Corvana chooses it (XDG_CURRENT_DESKTOP, DISPLAY,
// PICTARO_DESKTOP_BACKEND). Exit status 0 done, 1 the backend failed, 2 bad arguments.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/desktop_backend.h"
#include "platform/registry_file.h"

namespace {

bool ParseInt(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return false;
  value = static_cast<int>(parsed);
  return true;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s get | set PATH STYLE TILE\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pictaro;
  const std::string command = argc > 1 ? argv[1] : "";
  DesktopWallpaper wallpaper;
  const bool get = command == "get" && argc == 2;
  const bool set = command == "set" && argc == 5 && ParseInt(argv[3], wallpaper.style) &&
                   ParseInt(argv[4], wallpaper.tile);
  if (!get && !set) return Usage(argv[0]);
  try {
    RegistryFile registry(UserRegistryPath());
    const auto desktop = CreateDesktopBackend(DesktopEnvironment::FromProcess(), registry);
    if (get) {
      wallpaper = desktop->ReadDesktopSettings();
      std::printf("%s\n%d\n%d\n", wallpaper.path.c_str(), wallpaper.style, wallpaper.tile);
    } else {
      wallpaper.path = argv[2];
      desktop->WriteDesktopSettings(wallpaper);
      desktop->ApplyWallpaper();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
