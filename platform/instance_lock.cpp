#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/core/error.h"

namespace pictaro {

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& folder,
                                                       const std::string& name) {
  const std::string path = folder + "/" + name + ".lock";
  // Close-on-exec: a program started by the holder (the editor) must not inherit the lock and
  // keep it after the holder has ended.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    throw Error("Cannot open the lock file " + path + ": " + std::strerror(errno));
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    close(fd);
    if (error == EWOULDBLOCK) return nullptr;
    throw Error("Cannot lock " + path + ": " + std::strerror(error));
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open file drops the flock.
  close(fd_);
  fd_ = -1;
}

}  // namespace pictaro
