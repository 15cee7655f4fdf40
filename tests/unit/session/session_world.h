#pragma once
// A Corvana session of its own for a test: a temporary user (HOME and the XDG folders), a program
// folder with the placeholder photo, the headless desktop backend whose values live in the
// user's registry file, and a queue that stands in for the UI thread's event loop.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/album/date_time.h"
#include "desktop/session/corvana_session.h"
#include "model/core/rect.h"
#include "platform/registry_file.h"
#include "tests/support/temp_folder.h"

namespace pictaro::testing {

// Functions posted by the worker, run when the test says so, on the test's thread.
class PostedQueue {
 public:
  void Post(std::function<void()> function);
  // Runs posted functions until `done` holds; false when it did not within `timeout`.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(30));

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> functions_;
};

class SessionWorld {
 public:
  // `loadHookLibrary`: the session looks for the mouse hook library in its program folder,
  // which has none.
  explicit SessionWorld(bool loadHookLibrary = false);
  ~SessionWorld();

  // Starts the session; the first composition is then on its way.
  void Start();
  // Runs the posted completions until the session is idle.
  void Settle();

  // The desktop's wallpaper values as "path style tile".
  std::string Desktop() const;
  void SetDesktop(const std::string& path, int style, int tile);
  std::string Albums() const { return home_.path() + "/.local/share/Pictaro/Albums/"; }
  std::string program() const { return program_.path() + "/"; }
  std::string AlbumWallpaper() const { return Albums() + "Pictaro.bmp 1 0"; }
  // Gives layout `id` these slots (l, t, width, height, no frame).
  void SetSlots(int id, const std::vector<TRect>& slots);
  // A new layout named `name` with these slots; returns its id.
  int AddLayout(const std::string& name, const std::vector<TRect>& slots);

  TempFolder home_;
  TempFolder program_;
  std::string userWallpaper;
  ManualClock clock{EncodeDateTime(2026, 12, 13, 9, 0)};
  PostedQueue queue;
  std::vector<std::string> reports;
  // The monitors the session sees.
  ScreenLayout screens = ScreenLayoutOf(320, 200, {}, 1.0);
  // The session's desktop backend when set before Start; else the headless one.
  std::function<std::unique_ptr<DesktopBackend>(TRegConfig&)> openDesktop;
  std::unique_ptr<RegistryFile> registry;
  std::unique_ptr<CorvanaSession> session;
};

}  // namespace pictaro::testing
