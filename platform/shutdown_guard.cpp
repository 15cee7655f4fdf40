/*
 * Runs the close-signal path of ShutdownGuard. A watcher thread polls the SignalWatch pipe and a
 * stop pipe. On the first batch of signals it fills pending_ and wakes the main thread through the
 * notify pipe. Then, in AfterSignal, it waits on changed_ for MarkRestored or the destructor.
 * lock_ guards pending_, restored_ and stopping_, and gDesktopChange with gAbandoned shuts out the
 * main thread's later wallpaper changes.
 */
#include "platform/shutdown_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "platform/signal_watch.h"

namespace pictaro {
namespace {

// A desktop change of the main thread and the guard's restore exclude each other.
std::timed_mutex gDesktopChange;
std::atomic<bool> gAbandoned{false};
std::atomic<bool> gSignalCaught{false};

// From now on the main thread's desktop changes are dropped; one in progress ends first (or the
// wait gives up: the hard limit must still hold).
void AbandonDesktopChanges() {
  // The flag is set even when the wait fails. A change that starts later reads the flag under the
  // same mutex and is dropped.
  const bool locked = gDesktopChange.try_lock_for(std::chrono::milliseconds(300));
  gAbandoned = true;
  if (locked) gDesktopChange.unlock();
}

void MakePipe(int& readEnd, int& writeEnd) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    throw Error(std::string("Cannot create the shut-down pipe: ") + std::strerror(errno));
  readEnd = ends[0];
  writeEnd = ends[1];
}

void Wake(int fd) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
}

// Ends the process at `deadline` from a thread of its own, whatever the others are doing.
void EndProcessAt(std::chrono::steady_clock::time_point deadline) {
  // Detached because nothing joins it: the process ends either through this _exit or before the
  // deadline.
  std::thread([deadline] {
    std::this_thread::sleep_until(deadline);
    DebugNote("shut-down took too long: ending now");
    ::_exit(0);
  }).detach();
}

}  // namespace

bool ChangeDesktopUnlessAbandoned(const std::function<void()>& change) {
  const std::lock_guard<std::timed_mutex> hold(gDesktopChange);
  if (gAbandoned) return false;
  change();
  return true;
}

ShutdownGuard::ShutdownGuard(std::function<void()> emergencyRestore)
    : ShutdownGuard(std::move(emergencyRestore), Limits{}) {}

ShutdownGuard::ShutdownGuard(std::function<void()> emergencyRestore, Limits limits)
    : emergencyRestore_(std::move(emergencyRestore)), limits_(limits) {
  signals_ = std::make_unique<SignalWatch>(std::initializer_list<int>{SIGTERM, SIGINT, SIGHUP});
  MakePipe(notifyRead_, notifyWrite_);
  try {
    MakePipe(stopRead_, stopWrite_);
    thread_ = std::thread([this] { Watch(); });
  } catch (...) {
    // A throwing constructor gets no destructor, so the pipe ends made so far are closed here;
    // ends not yet made are still -1.
    for (const int fd : {notifyRead_, notifyWrite_, stopRead_, stopWrite_})
      if (fd >= 0) ::close(fd);
    throw;
  }
}

ShutdownGuard::~ShutdownGuard() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    // Set before the wakes, so a watcher waiting in AfterSignal returns instead of going on to an
    // emergency restore.
    stopping_ = true;
  }
  changed_.notify_all();
  Wake(stopWrite_);
  thread_.join();
  for (const int fd : {notifyRead_, notifyWrite_, stopRead_, stopWrite_}) ::close(fd);
}

bool ShutdownGuard::SignalCaught() { return gSignalCaught; }

int ShutdownGuard::fd() const { return notifyRead_; }

std::vector<int> ShutdownGuard::TakeSignals() {
  char bytes[64];
  // The pipe is drained before pending_ is swapped out. The watcher fills pending_ before it
  // writes its byte, so no numbers are left behind a drained pipe.
  while (::read(notifyRead_, bytes, sizeof bytes) > 0) {
  }
  const std::lock_guard<std::mutex> hold(lock_);
  std::vector<int> taken;
  taken.swap(pending_);
  return taken;
}

void ShutdownGuard::MarkRestored() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    restored_ = true;
  }
  changed_.notify_all();
}

void ShutdownGuard::Watch() {
  pollfd watched[2] = {{signals_->fd(), POLLIN, 0}, {stopRead_, POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the signal pipe: when both are readable, the guard is being destroyed and no
    // longer acts on the signal.
    if (watched[1].revents != 0) return;  // the guard is going away
    const std::vector<int> caught = signals_->TakeSignals();
    if (caught.empty()) continue;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      pending_.insert(pending_.end(), caught.begin(), caught.end());
    }
    gSignalCaught = true;
    DebugNote("signal " + std::to_string(caught.front()) + ": closing");
    Wake(notifyWrite_);
    AfterSignal(std::chrono::steady_clock::now());
    return;  // later signals change nothing: the shut-down runs
  }
}

void ShutdownGuard::AfterSignal(std::chrono::steady_clock::time_point caught) {
  std::unique_lock<std::mutex> hold(lock_);
  // With the default limits, a signal at t needs MarkRestored by t+1000 ms. The rest of the
  // shut-down then has until t+1800 ms to destroy the guard, or _exit ends the process. Without
  // MarkRestored in time, the guard restores the wallpaper itself.
  if (changed_.wait_until(hold, caught + limits_.grace, [this] { return restored_ || stopping_; })) {
    if (stopping_) return;
    // Restored: the rest of the shut-down gets until the hard limit.
    if (changed_.wait_until(hold, caught + limits_.hardLimit, [this] { return stopping_; })) return;
    DebugNote("shut-down after the restore took too long: ending now");
    ::_exit(0);
  }
  hold.unlock();
  // Started before the restore, so the hard limit also holds when emergencyRestore hangs.
  EndProcessAt(caught + limits_.hardLimit);
  DebugNote("the main thread is busy: putting the wallpaper back from the shut-down guard");
  AbandonDesktopChanges();
  try {
    if (emergencyRestore_) emergencyRestore_();
  } catch (const std::exception& error) {
    DebugTrace("emergency restore", error);
  } catch (...) {
    DebugTraceUnknown("emergency restore");
  }
  ::_exit(0);
}

}  // namespace pictaro
