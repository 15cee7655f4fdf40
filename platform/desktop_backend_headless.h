#pragma once
// No display: the wallpaper values live in the registry file and nothing shows them.
#include "platform/desktop_backend.h"

namespace pictaro {

class HeadlessDesktopBackend : public DesktopBackend {
 public:
  explicit HeadlessDesktopBackend(RegistryStore& registry) : registry_(registry) {}

  std::string name() const override { return "headless"; }
  DesktopWallpaper ReadDesktopSettings() override;
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  void ApplyWallpaper() override {}
  std::uint32_t DesktopColour() override;

 private:
  RegistryStore& registry_;
};

}  // namespace pictaro
