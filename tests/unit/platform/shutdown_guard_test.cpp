// SIGTERM ends the program within 2 seconds whatever its main thread does: it closes the
// ordinary way when the main thread answers, and the guard puts the wallpaper back itself when
// the main thread is stuck. Each case is a child process that gets a real SIGTERM.
#include "platform/shutdown_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace pictaro {
namespace {

using namespace std::chrono_literals;

constexpr int kOrdinaryExit = 7;

// What the child's main thread does after the signal, and what its emergency restore does.
struct Case {
  const char* name;
  bool mainThreadAnswers;  // takes the signal from fd(), restores, returns
  bool restThenHangs;      // ... but the rest of its shut-down never ends
  bool restoreHangs;       // the emergency restore never returns (a dead X server)
  // Expected:
  bool emergencyRestore;
  int exitStatus;
};

const Case kCases[] = {
    {"main_thread_answers", true, false, false, false, kOrdinaryExit},
    {"main_thread_busy", false, false, false, true, 0},
    {"main_thread_busy_and_restore_hangs", false, false, true, true, 0},
    {"restored_then_shut_down_hangs", true, true, false, false, 0},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

[[noreturn]] void RunChild(const Case& c, int ready, int restoredMarker) {
  ShutdownGuard guard([&] {
    [[maybe_unused]] const ssize_t n = ::write(restoredMarker, "R", 1);
    if (c.restoreHangs) for (;;) std::this_thread::sleep_for(1s);
  });
  [[maybe_unused]] const ssize_t n = ::write(ready, "r", 1);
  if (!c.mainThreadAnswers) {
    // A composition that never ends: plain work, no event loop.
    for (volatile unsigned long spin = 0;; ++spin) {
    }
  }
  pollfd signal{guard.fd(), POLLIN, 0};
  while (::poll(&signal, 1, -1) != 1) {
  }
  if (guard.TakeSignals().empty()) ::_exit(90);
  guard.MarkRestored();
  if (c.restThenHangs) for (;;) std::this_thread::sleep_for(1s);
  ::_exit(kOrdinaryExit);
}

class ShutdownGuardTest : public ::testing::TestWithParam<Case> {};

TEST_P(ShutdownGuardTest, SigtermEndsTheProcessWithinTwoSeconds) {
  const Case& c = GetParam();
  int ready[2];
  int marker[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe2(marker, O_NONBLOCK), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunChild(c, ready[1], marker[1]);
  ::close(ready[1]);
  ::close(marker[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  std::this_thread::sleep_for(50ms);  // the main thread is in its work now

  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - sent);
  std::printf("[ figures  ] %s: ended %lld ms after SIGTERM\n", c.name,
              static_cast<long long>(took.count()));

  EXPECT_LT(took, 2000ms);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
  const bool restored = ::read(marker[0], &byte, 1) == 1;
  EXPECT_EQ(restored, c.emergencyRestore);
  ::close(ready[0]);
  ::close(marker[0]);
}

INSTANTIATE_TEST_SUITE_P(MainThread, ShutdownGuardTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictaro
