/*
 * Wraps the session's desktop backend so that each failed read, write or apply reports its error
 * to the watch and is then rethrown, while a success reports acceptance only when a refusal was
 * standing.
 */
#include "desktop/session/watched_desktop.h"

#include <exception>
#include <utility>

namespace pictaro {

WatchedDesktop::WatchedDesktop(std::unique_ptr<DesktopBackend> backend, Watch watch)
    : backend_(std::move(backend)), watch_(std::move(watch)) {}

DesktopWallpaper WatchedDesktop::ReadDesktopSettings() {
  try {
    DesktopWallpaper shown = backend_->ReadDesktopSettings();
    // A successful read clears only a read refusal; an install refusal stays until an apply goes
    // through.
    if (refusal_ == Refusal::kRead) Accept();
    return shown;
  } catch (const std::exception& error) {
    Refuse(Refusal::kRead, error);
    throw;
  }
}

void WatchedDesktop::WriteDesktopSettings(const DesktopWallpaper& wallpaper) {
  try {
    backend_->WriteDesktopSettings(wallpaper);
  } catch (const std::exception& error) {
    Refuse(Refusal::kInstall, error);
    throw;
  }
}

void WatchedDesktop::ApplyWallpaper() {
  try {
    backend_->ApplyWallpaper();
  } catch (const std::exception& error) {
    Refuse(Refusal::kInstall, error);
    throw;
  }
  Accept();
}

void WatchedDesktop::Refuse(Refusal refusal, const std::exception& error) {
  refusal_ = refusal;
  watch_.refused(error.what());
}

void WatchedDesktop::Accept() {
  // Accepted is told once per refusal, not on every successful call.
  if (refusal_ == Refusal::kNone) return;
  refusal_ = Refusal::kNone;
  watch_.accepted();
}

}  // namespace pictaro
