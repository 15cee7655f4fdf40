#include "platform/bounded_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "model/core/error.h"
#include "platform/shutdown_guard.h"
#include "platform/signal_watch.h"

namespace pictaro {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the deadline and at caught signals.
constexpr std::chrono::milliseconds kCheckPeriod{20};

// Clock::time_point::max() while no deadline is set, as a count of its ticks.
std::atomic<Clock::rep> gDeadline{Clock::time_point::max().time_since_epoch().count()};

Clock::time_point Deadline() { return Clock::time_point(Clock::duration(gDeadline.load())); }

bool DeadlineSet() { return Deadline() != Clock::time_point::max(); }

// The lock files whose last wait ran out: the holder is stuck, so the next waits on them try once
// instead of holding up the UI thread again every time (the timer would otherwise spend every
// second waiting). The first lock taken on a file takes it off.
class StuckLocks {
 public:
  bool Contains(const std::string& path) {
    const std::lock_guard guard(mutex_);
    return paths_.contains(path);
  }
  void Set(const std::string& path, bool stuck) {
    const std::lock_guard guard(mutex_);
    if (stuck) {
      paths_.insert(path);
    } else {
      paths_.erase(path);
    }
  }

 private:
  std::mutex mutex_;
  std::set<std::string> paths_;
};

StuckLocks& Stuck() {
  static StuckLocks stuck;
  return stuck;
}

// True when the lock was free; throws FileError when flock fails for another reason.
bool TryLock(int fd, const std::string& lockPath) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      Stuck().Set(lockPath, false);
      return true;
    }
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    throw FileError("Cannot lock " + lockPath + ": " + std::strerror(errno));
  }
}

// What a helper thread waiting in flock and the thread that started it share.
struct HelperWait {
  std::mutex mutex;
  std::condition_variable changed;
  bool finished = false;   // the helper has the lock (error 0) or flock failed
  int error = 0;
  bool abandoned = false;  // the starter gave up; the helper lets go of what it gets
};

void WaitInFlock(int fd, std::shared_ptr<HelperWait> wait) {
  int error = 0;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error = errno;
    break;
  }
  {
    const std::lock_guard guard(wait->mutex);
    if (wait->abandoned && error == 0) flock(fd, LOCK_UN);
    wait->finished = true;
    wait->error = error;
  }
  wait->changed.notify_one();
  // The starter's descriptor keeps the lock (it is on the open file, not on a descriptor).
  close(fd);
}

}  // namespace

void LimitLockWaitsUntil(Clock::time_point deadline) {
  gDeadline.store(deadline.time_since_epoch().count());
}

void LockExclusiveWithin(int fd, const std::string& lockPath, std::chrono::milliseconds limit) {
  if (TryLock(fd, lockPath)) return;
  const Clock::time_point start = Clock::now();
  // Shut-down's deadline outranks a stuck holder: putting the user's wallpaper back is worth
  // the budget.
  const bool stuck = Stuck().Contains(lockPath) && !DeadlineSet();
  if (stuck) throw FileError("Cannot lock " + lockPath + ": another process still holds it");
  const Clock::time_point end = std::min(start + limit, Deadline());
  // The kernel's own queue decides who gets a lock let go (polling would let a busy writer take
  // it again and again): a helper thread waits in flock on a second descriptor of the same open
  // file, and this thread waits for the helper with a timeout.
  auto wait = std::make_shared<HelperWait>();
  const int helperFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (helperFd < 0) throw FileError("Cannot lock " + lockPath + ": " + std::strerror(errno));
  std::thread(WaitInFlock, helperFd, wait).detach();
  std::unique_lock guard(wait->mutex);
  for (;;) {
    if (wait->finished) {
      if (wait->error != 0) {
        throw FileError("Cannot lock " + lockPath + ": " + std::strerror(wait->error));
      }
      Stuck().Set(lockPath, false);
      return;
    }
    const Clock::time_point now = Clock::now();
    const bool signalled =
        !DeadlineSet() && (SignalWatch::SignalsWaiting() || ShutdownGuard::SignalCaught());
    if (signalled || now >= end || now >= Deadline()) {
      // The helper lets go of the lock at once should it still get it.
      wait->abandoned = true;
      if (signalled) {
        throw FileError("Cannot lock " + lockPath +
                        ": another process holds it, and the program is asked to end");
      }
      Stuck().Set(lockPath, true);
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
      throw FileError("Cannot lock " + lockPath + ": another process has held it for " +
                      std::to_string(waited.count()) + " ms");
    }
    wait->changed.wait_until(guard, std::min(now + kCheckPeriod, end));
  }
}

}  // namespace pictaro
