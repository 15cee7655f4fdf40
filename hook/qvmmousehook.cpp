// qvmmousehook.so: Corvana binds SetHook and DelHook by name at start-up. Between the two, a press
// of the first mouse button on the desktop surface reaches Corvana's message port
// "pictarowin01" as WM_DESKTOPCLICK with the pointer's root position in WParam (x) and LParam (y).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "hook/desktop_click_watcher.h"
#include "platform/desktop_clicks.h"

namespace {

std::mutex watcherLock;
std::unique_ptr<pictaro::DesktopClickWatcher> watcher;

// The library has no caller to hand an error to (the entry points return nothing), so it says
// once, on the program's error output, why clicks on the desktop will do nothing.
void ReportCannotHook(const std::string& reason) {
  std::fprintf(stderr, "qvmmousehook: desktop clicks are not watched: %s\n", reason.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SetHook() {
  const std::lock_guard<std::mutex> lock(watcherLock);
  if (watcher) return;
  const std::string reason = pictaro::CannotHookReason(
      std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
  if (!reason.empty()) {
    ReportCannotHook(reason);
    return;
  }
  try {
    watcher = std::make_unique<pictaro::DesktopClickWatcher>();
  } catch (const std::exception& error) {
    ReportCannotHook(error.what());
  }
}

extern "C" __attribute__((visibility("default"))) void DelHook() {
  const std::lock_guard<std::mutex> lock(watcherLock);
  watcher.reset();
}
