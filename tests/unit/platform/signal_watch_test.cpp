/*
 * Tests SignalWatch, which turns the listed signals into readable data on fd() and hands them back
 * in arrival order through TakeSignals. It puts the previous handlers back on destruction and
 * refuses a second live instance with Error.
 */
#include "platform/signal_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include "model/core/error.h"

namespace pictaro {
namespace {

// A timeout of 0 makes poll return at once, so this checks readability without blocking.
bool Readable(int fd) {
  pollfd waiter{fd, POLLIN, 0};
  return poll(&waiter, 1, 0) == 1;
}

TEST(SignalWatch, CaughtSignalsBecomeReadableInOrder) {
  SignalWatch watch({SIGTERM, SIGUSR1});
  EXPECT_FALSE(Readable(watch.fd()));
  // raise runs the handler before returning, so both signals are already recorded when the fd is
  // polled.
  raise(SIGUSR1);
  raise(SIGTERM);
  EXPECT_TRUE(Readable(watch.fd()));
  EXPECT_EQ(watch.TakeSignals(), (std::vector<int>{SIGUSR1, SIGTERM}));
  EXPECT_FALSE(Readable(watch.fd()));
  EXPECT_TRUE(watch.TakeSignals().empty());
}

TEST(SignalWatch, PutsThePreviousHandlerBack) {
  {
    SignalWatch watch({SIGUSR2});
    struct sigaction current {};
    sigaction(SIGUSR2, nullptr, &current);
    EXPECT_NE(current.sa_handler, SIG_DFL);
  }
  struct sigaction after {};
  sigaction(SIGUSR2, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST(SignalWatch, OnlyOneAtATime) {
  SignalWatch watch({SIGUSR1});
  // The refused second watch leaves the first one working.
  EXPECT_THROW(SignalWatch({SIGUSR2}), Error);
  raise(SIGUSR1);
  EXPECT_EQ(watch.TakeSignals(), std::vector<int>{SIGUSR1});
}

}  // namespace
}  // namespace pictaro
