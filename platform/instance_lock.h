#pragma once
// The single-instance lock of a program, held two ways at once:
// - an flock on "<name>.lock" in a folder (normally the runtime folder);
// - a listening Unix socket in the abstract namespace, named after the user, the folder and the
//   name. It lives only as long as the process and no file stands for it, so a clean-up that
//   empties the folder (a /tmp cleaner does that to the fallback runtime folder) cannot take it
//   away from a running holder.
// The kernel drops both when the holder dies, so a killed process never blocks the next start.
// Any user may bind any abstract name; a socket under our name whose listener is another user
// (or that does not listen) is a stranger's and is ignored, and the flock alone decides.
#include <memory>
#include <string>

namespace pictaro {

// Corvana's lock name.
inline constexpr char kCorvanaLockName[] = "corvana01";

class InstanceLock {
 public:
  // Takes the lock for `name` in `folder`, creating "<name>.lock" when needed. Returns null when
  // another process of this user holds it. Throws Error when the lock file cannot be opened or
  // locked.
  static std::unique_ptr<InstanceLock> TryAcquire(const std::string& folder,
                                                  const std::string& name);
  ~InstanceLock();

  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Gives the lock up now; a later start may take it at once. Idempotent.
  void Release();
  bool held() const { return fd_ >= 0; }

  // The abstract socket name (without the leading NUL) for `name` in `folder`.
  static std::string AbstractName(const std::string& folder, const std::string& name);

 private:
  InstanceLock(int fd, int socket) : fd_(fd), socket_(socket) {}
  int fd_ = -1;
  int socket_ = -1;  // -1 when a stranger's socket holds the name
};

}  // namespace pictaro
