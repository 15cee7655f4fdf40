#include "platform/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "model/core/error.h"
#include "scratch_folder.h"

namespace pictaro {
namespace {

using testing::ScratchFolder;

// Forks a child that takes the lock, reports on a pipe whether it got it, then waits to be
// killed. Returns the child's pid; *gotIt tells the child's result.
pid_t ForkHolder(const std::string& folder, bool* gotIt) {
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    auto lock = InstanceLock::TryAcquire(folder, "corvana01");
    const char answer = lock ? '1' : '0';
    [[maybe_unused]] ssize_t ignored = write(report[1], &answer, 1);
    for (;;) pause();
  }
  close(report[1]);
  char answer = '0';
  EXPECT_EQ(read(report[0], &answer, 1), 1);
  close(report[0]);
  *gotIt = answer == '1';
  return child;
}

void KillAndReap(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(InstanceLock, OnlyOneHolderAtATime) {
  ScratchFolder folder;
  auto first = InstanceLock::TryAcquire(folder.path(), "corvana01");
  ASSERT_TRUE(first);
  EXPECT_FALSE(InstanceLock::TryAcquire(folder.path(), "corvana01"));
  EXPECT_TRUE(InstanceLock::TryAcquire(folder.path(), "other01")) << "names are independent";
  first->Release();
  EXPECT_FALSE(first->held());
  EXPECT_TRUE(InstanceLock::TryAcquire(folder.path(), "corvana01"));
}

TEST(InstanceLock, AnotherProcessHoldingItBlocksUntilItIsKilled) {
  ScratchFolder folder;
  bool childGotIt = false;
  const pid_t child = ForkHolder(folder.path(), &childGotIt);
  ASSERT_TRUE(childGotIt);
  EXPECT_FALSE(InstanceLock::TryAcquire(folder.path(), "corvana01"));
  KillAndReap(child);
  EXPECT_TRUE(InstanceLock::TryAcquire(folder.path(), "corvana01"));
}

TEST(InstanceLock, EmptyingTheFolderDoesNotFreeIt) {
  ScratchFolder folder;
  bool childGotIt = false;
  const pid_t child = ForkHolder(folder.path(), &childGotIt);
  ASSERT_TRUE(childGotIt);
  // What a clean-up of /tmp does: the lock file goes, and the folder too.
  ASSERT_EQ(unlink((folder.path() + "/corvana01.lock").c_str()), 0);
  ASSERT_EQ(rmdir(folder.path().c_str()), 0);
  ASSERT_EQ(mkdir(folder.path().c_str(), 0700), 0);
  EXPECT_FALSE(InstanceLock::TryAcquire(folder.path(), "corvana01"));
  KillAndReap(child);
  EXPECT_TRUE(InstanceLock::TryAcquire(folder.path(), "corvana01"));
}

// Anyone may bind a name in the abstract namespace: a socket there that does not answer as a
// listener of this user must not keep the program from starting; the lock file decides.
TEST(InstanceLock, AStrangersSocketUnderTheNameIsIgnored) {
  ScratchFolder folder;
  const std::string name = InstanceLock::AbstractName(folder.path(), "corvana01");
  const int squatter = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  ASSERT_EQ(bind(squatter, reinterpret_cast<const sockaddr*>(&address),
                 static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
            0);
  auto lock = InstanceLock::TryAcquire(folder.path(), "corvana01");
  EXPECT_TRUE(lock);
  EXPECT_FALSE(InstanceLock::TryAcquire(folder.path(), "corvana01")) << "the lock file holds";
  close(squatter);
}

TEST(InstanceLock, AProcessStartedByTheHolderDoesNotKeepIt) {
  ScratchFolder folder;
  auto lock = InstanceLock::TryAcquire(folder.path(), "corvana01");
  ASSERT_TRUE(lock);
  // The pipe closes when the child has replaced itself with the new program.
  int execed[2];
  ASSERT_EQ(pipe2(execed, O_CLOEXEC), 0);
  const pid_t started = fork();
  if (started == 0) {
    execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(execed[1]);
  char ignored;
  ASSERT_EQ(read(execed[0], &ignored, 1), 0);
  close(execed[0]);
  lock.reset();
  EXPECT_TRUE(InstanceLock::TryAcquire(folder.path(), "corvana01"));
  KillAndReap(started);
}

TEST(InstanceLock, AnUnusableFolderIsAnError) {
  EXPECT_THROW(InstanceLock::TryAcquire("/nonexistent-pictaro-folder", "corvana01"), Error);
}

}  // namespace
}  // namespace pictaro
