#pragma once
// Waits for an flock that never hang the program: a file lock held by another process (a stuck
// editor, `flock registry.reg.lock sleep 30`) costs a UI thread a few seconds at most, a caught
// close signal (SIGTERM, SIGINT, SIGHUP through SignalWatch) ends the wait at once, and shut-down
// may put a deadline on every wait that follows.
#include <chrono>
#include <string>

namespace pictaro {

// How long one lock wait lasts at most while the program runs.
inline constexpr std::chrono::milliseconds kLockWaitLimit{3000};

// Takes an exclusive flock on `fd`, waiting in the kernel's queue of waiters. Throws FileError naming
// `lockPath` when the lock is still held by another process after `limit`, after the deadline of
// LimitLockWaitsUntil, or once a close signal waits to be handled; and when flock fails. After a
// wait on `lockPath` ran out, the next ones try only once, until the lock is taken again or a
// deadline is set.
void LockExclusiveWithin(int fd, const std::string& lockPath,
                         std::chrono::milliseconds limit = kLockWaitLimit);

// From now on no lock wait lasts past `deadline`, and a waiting close signal no longer ends one
// early (shut-down, which sets it, runs after the signal was handled and has its own budget).
void LimitLockWaitsUntil(std::chrono::steady_clock::time_point deadline);

}  // namespace pictaro
