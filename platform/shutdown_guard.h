#pragma once
// Makes SIGTERM, SIGINT and SIGHUP end the program within a bounded time, whatever its main
// thread is doing: composing a large album, waiting on a slow file, or running a dialog.
//
// A thread of the guard's own waits for the signals. On the first one it tells the main thread
// (fd() becomes readable), which closes the ordinary way: puts the user's wallpaper back, saves
// its lists and returns from its loop. When the main thread has not put the wallpaper back
// (MarkRestored) `grace` after the signal, the guard gives up on it: it runs `emergencyRestore`
// on its own thread, abandoning whatever the main thread was doing, and ends the process with
// _exit. Whatever happens, the process ends `hardLimit` after the signal, also when the restore
// itself hangs (an X server or session bus that went away).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pictaro {

class SignalWatch;

// Every change of the desktop's wallpaper that the main thread makes goes through here. Once the
// guard has begun putting the user's wallpaper back itself, such changes are dropped (returns
// false): a composition that ends after that restore must not put the album back. The guard
// waits for a change in progress before it restores.
bool ChangeDesktopUnlessAbandoned(const std::function<void()>& change);

class ShutdownGuard {
 public:
  struct Limits {
    std::chrono::milliseconds grace{1000};
    std::chrono::milliseconds hardLimit{1800};
  };

  // Installs the handlers and starts the thread. `emergencyRestore` must be safe to run on
  // another thread than the main one: it may use no object the main thread uses. Throws Error
  // when the pipe, a handler or the thread cannot be set up.
  explicit ShutdownGuard(std::function<void()> emergencyRestore);
  ShutdownGuard(std::function<void()> emergencyRestore, Limits limits);
  // Stops the thread (after an emergency restore it runs, the process ends instead) and puts
  // the previous handlers back.
  ~ShutdownGuard();
  ShutdownGuard(const ShutdownGuard&) = delete;
  ShutdownGuard& operator=(const ShutdownGuard&) = delete;

  // Non-blocking read end for the main thread's loop: readable once a signal came.
  int fd() const;
  // The signals caught since the last call, in arrival order.
  std::vector<int> TakeSignals();

  // Whether a guard has caught a close signal in this process: code that blocks the main thread
  // (a lock wait) gives up early then, as it does for a signal waiting in a SignalWatch.
  static bool SignalCaught();

  // The main thread has put the user's wallpaper back: no emergency restore is needed any more.
  // The guard still ends the process at the hard limit should the rest of the shut-down hang.
  void MarkRestored();

 private:
  void Watch();
  void AfterSignal(std::chrono::steady_clock::time_point caught);

  std::function<void()> emergencyRestore_;
  Limits limits_;
  std::unique_ptr<SignalWatch> signals_;
  int notifyRead_ = -1;
  int notifyWrite_ = -1;
  int stopRead_ = -1;
  int stopWrite_ = -1;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<int> pending_;
  bool restored_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace pictaro
