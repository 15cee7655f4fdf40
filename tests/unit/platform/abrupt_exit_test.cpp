// A library that ends the process with exit() (Qt and Xlib do when the X server goes away) still
// lets the armed steps run, on the arming thread only, and ends the process with
// kAbruptExitStatus. Each case is a child process that really calls exit().
#include "platform/abrupt_exit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace pictaro {
namespace {

enum class Exit { OnArmingThread, OnOtherThread, AfterDisarm };

struct Case {
  const char* name;
  Exit how;
  // Expected:
  const char* stepsRun;  // one byte per run of the steps
  int status;
};

constexpr int kLibraryStatus = 3;

const Case kCases[] = {
    {"exit_on_the_arming_thread", Exit::OnArmingThread, "S", kAbruptExitStatus},
    {"exit_on_another_thread", Exit::OnOtherThread, "", kLibraryStatus},
    {"exit_after_the_ordinary_shut_down_began", Exit::AfterDisarm, "", kLibraryStatus},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

[[noreturn]] void RunChild(const Case& c, int marker) {
  AbruptExitHook hook([&] { [[maybe_unused]] const ssize_t n = ::write(marker, "S", 1); });
  if (c.how == Exit::AfterDisarm) hook.Disarm();
  if (c.how == Exit::OnOtherThread) {
    std::thread([] { std::exit(kLibraryStatus); }).join();
  }
  std::exit(kLibraryStatus);
}

class AbruptExitTest : public ::testing::TestWithParam<Case> {};

TEST_P(AbruptExitTest, ArmedStepsRunOnTheArmingThreadOnly) {
  const Case& c = GetParam();
  int marker[2];
  ASSERT_EQ(::pipe2(marker, O_NONBLOCK), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunChild(c, marker[1]);
  ::close(marker[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::string runs;
  char bytes[8];
  for (ssize_t n; (n = ::read(marker[0], bytes, sizeof bytes)) > 0;) runs.append(bytes, n);
  ::close(marker[0]);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), c.status);
  EXPECT_EQ(runs, c.stepsRun);
}

INSTANTIATE_TEST_SUITE_P(Cases, AbruptExitTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictaro
