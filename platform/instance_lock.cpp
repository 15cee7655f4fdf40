#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "model/core/debug_trace.h"
#include "model/core/error.h"

namespace pictaro {
namespace {

// Closes a descriptor when the scope ends unless it was handed on.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0) close(fd_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Pending probes of later starts queue up unanswered on the listener; room for many of them.
constexpr int kProbeBacklog = 4096;

sockaddr_un AbstractAddress(const std::string& name, socklen_t& length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path[0] stays NUL: the abstract namespace. The name is short (see AbstractName).
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return address;
}

// Whether the socket listening on the abstract `address` belongs to a process of this user.
bool ListenerIsOurs(const sockaddr_un& address, socklen_t length) {
  FdGuard probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (probe.get() < 0) return false;
  if (connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    return false;  // nobody listens (a stranger's bound socket) or the queue is full
  }
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(probe.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == geteuid();
}

// The listening socket under `name`; -1 when a stranger's socket has the name. Sets `ours` when
// a process of this user already has it.
int BindAbstract(const std::string& name, bool& ours) {
  ours = false;
  socklen_t length = 0;
  const sockaddr_un address = AbstractAddress(name, length);
  FdGuard listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) {
    throw Error(std::string("Cannot create the instance socket: ") + std::strerror(errno));
  }
  if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int error = errno;
    if (error != EADDRINUSE) {
      throw Error("Cannot bind the instance socket @" + name + ": " + std::strerror(error));
    }
    ours = ListenerIsOurs(address, length);
    if (!ours) {
      DebugNote("the instance socket @" + name +
                " is bound, but no listener of this user answers; the lock file decides");
    }
    return -1;
  }
  if (listen(listener.get(), kProbeBacklog) != 0) {
    throw Error("Cannot listen on the instance socket @" + name + ": " + std::strerror(errno));
  }
  DebugNote("instance socket @" + name + " bound");
  return listener.release();
}

std::uint64_t Fnv1a64(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string InstanceLock::AbstractName(const std::string& folder, const std::string& name) {
  // The folder is part of the name so that users with a runtime folder of their own (tests
  // among them) have a lock of their own; hashed, because the name has at most 107 bytes.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(Fnv1a64(folder + "/" + name)));
  return "pictaro-" + std::to_string(geteuid()) + "-" + name.substr(0, 32) + "-" + hash;
}

std::unique_ptr<InstanceLock> InstanceLock::TryAcquire(const std::string& folder,
                                                       const std::string& name) {
  bool ours = false;
  FdGuard socket(BindAbstract(AbstractName(folder, name), ours));
  if (ours) return nullptr;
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
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd, socket.release()));
}

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
  // Closing the only descriptor of the open file drops the flock; closing the listener frees
  // the abstract name.
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

}  // namespace pictaro
