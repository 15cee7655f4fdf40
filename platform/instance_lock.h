#pragma once
// The single-instance lock of a program: an flock on "<name>.lock" in a folder (normally the
// runtime folder). The kernel drops the lock when the holder dies, so a killed process never
// blocks the next start.
#include <memory>
#include <string>

namespace pictaro {

// Corvana's lock name.
inline constexpr char kCorvanaLockName[] = "corvana01";

class InstanceLock {
 public:
  // Takes the lock "<name>.lock" in `folder`, creating the file when needed. Returns null when
  // another process holds it. Throws Error when the lock file cannot be opened or locked.
  static std::unique_ptr<InstanceLock> TryAcquire(const std::string& folder,
                                                  const std::string& name);
  ~InstanceLock();

  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Gives the lock up now; a later start may take it at once. Idempotent.
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace pictaro
