// Lock waits against a real holder: `flock` from util-linux in another process, as a stuck
// program of the same user would hold the registry file's lock.
#include "platform/bounded_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "platform/registry_file.h"
#include "platform/signal_watch.h"
#include "scratch_folder.h"

namespace pictaro {
namespace {

using namespace std::chrono_literals;

// `flock <lockPath> sleep <seconds>` in a child; returns once the child holds the lock.
class LockHolder {
 public:
  LockHolder(const std::string& lockPath, const char* seconds) {
    const std::string ready = lockPath + ".held";
    child_ = fork();
    if (child_ == 0) {
      setpgid(0, 0);  // a group of its own, so that the sleep under it goes too
      execlp("flock", "flock", "-o", lockPath.c_str(), "sh", "-c",
             ("touch '" + ready + "' && exec sleep " + seconds).c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    while (!FileExists(ready)) usleep(5000);
  }
  ~LockHolder() { Kill(); }
  void Kill() {
    if (child_ <= 0) return;
    kill(-child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }
  // Waits until the child has let go by itself.
  void Reap() {
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
};

class BoundedLockTest : public ::testing::Test {
 protected:
  void TearDown() override { LimitLockWaitsUntil(std::chrono::steady_clock::time_point::max()); }

  std::string Message(const std::function<void()>& action) {
    try {
      action();
    } catch (const FileError& error) {
      return error.what();
    }
    return "no error";
  }

  testing::ScratchFolder scratch_;
  std::string registry_ = scratch_.path() + "/registry.reg";
  std::string lockPath_ = registry_ + ".lock";
};

TEST_F(BoundedLockTest, AWriteGivesUpOnAHeldLockAndTheFileStaysAsItWas) {
  RegistryFile file(registry_);
  file.writeString("Software\\Pictaro", "OriginalWp", "/a.jpg");
  const std::string before = ReadWholeFile(registry_);
  LockHolder holder(lockPath_, "60");
  // The holder would keep it for a minute; the wait ends at the shut-down deadline instead.
  LimitLockWaitsUntil(std::chrono::steady_clock::now() + 100ms);
  const std::string message = Message([&] { file.writeString("Software\\Pictaro", "OriginalWp", "/b.jpg"); });
  EXPECT_NE(message.find("Cannot lock " + lockPath_ + ": another process has held it"),
            std::string::npos) << message;
  EXPECT_EQ(ReadWholeFile(registry_), before);
  // The holder is stuck: the next write tries once instead of waiting its limit again.
  LimitLockWaitsUntil(std::chrono::steady_clock::time_point::max());
  EXPECT_NE(Message([&] { file.writeString("Software\\Pictaro", "OriginalWp", "/b.jpg"); })
                .find("another process still holds it"),
            std::string::npos);
  holder.Kill();
  file.writeString("Software\\Pictaro", "OriginalWp", "/b.jpg");
  EXPECT_EQ(file.readString("Software\\Pictaro", "OriginalWp"), "/b.jpg");
}

TEST_F(BoundedLockTest, ALockLetGoDuringTheWaitIsTaken) {
  RegistryFile file(registry_);
  {
    LockHolder holder(lockPath_, "0.3");
    file.writeString("Software\\Pictaro", "OriginalWp", "/c.jpg");
    holder.Reap();
  }
  EXPECT_EQ(file.readString("Software\\Pictaro", "OriginalWp"), "/c.jpg");
}

// A close signal waiting to be handled ends a wait at once, however long its limit; a deadline
// set afterwards (shut-down) gives the waits their own budget again.
TEST_F(BoundedLockTest, AWaitingCloseSignalEndsTheWait) {
  const int fd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  LockHolder holder(lockPath_, "60");
  SignalWatch watch({SIGUSR1});
  raise(SIGUSR1);
  EXPECT_NE(Message([&] { LockExclusiveWithin(fd, lockPath_, 60s); }).find("asked to end"),
            std::string::npos);
  LimitLockWaitsUntil(std::chrono::steady_clock::now() + 50ms);
  EXPECT_NE(Message([&] { LockExclusiveWithin(fd, lockPath_, 60s); }).find("has held it"),
            std::string::npos);
  close(fd);
}

}  // namespace
}  // namespace pictaro
