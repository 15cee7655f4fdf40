#pragma once
// The session's desktop backend with a watch on whether the desktop takes the album: every call
// goes to the backend; a read, write or apply that fails is told to `refused` with its error
// (and thrown on unchanged), and a later install that goes through (an apply), or a read after
// a refused read, to `accepted`.
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop_backend.h"

namespace pictaro {

class WatchedDesktop : public DesktopBackend {
 public:
  struct Watch {
    std::function<void(const std::string& error)> refused;
    std::function<void()> accepted;
  };
  WatchedDesktop(std::unique_ptr<DesktopBackend> backend, Watch watch);

  std::string name() const override { return backend_->name(); }
  DesktopWallpaper ReadDesktopSettings() override;
  void WriteDesktopSettings(const DesktopWallpaper& wallpaper) override;
  void ApplyWallpaper() override;
  std::uint32_t DesktopColour() override { return backend_->DesktopColour(); }
  DesktopFill DesktopColours() override { return backend_->DesktopColours(); }
  DesktopState CaptureState(const DesktopState* previous, const std::string& albumPath) override {
    return backend_->CaptureState(previous, albumPath);
  }
  void RestoreState(const DesktopState& recorded, const std::string& albumPath) override {
    backend_->RestoreState(recorded, albumPath);
  }
  bool TakesWholeDesktop() const override { return backend_->TakesWholeDesktop(); }
  void SetAlbumMonitor(const std::string& connector) override {
    backend_->SetAlbumMonitor(connector);
  }
  void SetAlbumScreen(const ScreenLayout& screens, const MonitorArea& album) override {
    backend_->SetAlbumScreen(screens, album);
  }
  DesktopWallpaper AlbumWallpaper(const std::string& path) const override {
    return backend_->AlbumWallpaper(path);
  }

 private:
  enum class Refusal { kNone, kRead, kInstall };
  void Refuse(Refusal refusal, const std::exception& error);
  void Accept();

  std::unique_ptr<DesktopBackend> backend_;
  Watch watch_;
  Refusal refusal_ = Refusal::kNone;
};

}  // namespace pictaro
