/*
 * Gives each fuzzing process one scratch folder, made on the first call to Scratch through a
 * function-local static and removed by its destructor at exit; WriteInput fills files in it, and
 * Violated aborts when a check fails.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pictaro::fuzz {
namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    // Memory-backed when possible: the settings writes fsync, which a disk makes slow.
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/pictaro-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place with a unique name, so pattern becomes the folder's
    // path.
    if (::mkdtemp(pattern.data()) == nullptr) Violated("cannot make a scratch folder");
    path_ = pattern + "/";
    owner_ = ::getpid();
  }
  ~ScratchFolder() {
    if (::getpid() != owner_) return;  // a forked child leaves its parent's folder alone
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  pid_t owner_ = 0;
};

}  // namespace

const std::string& Scratch() {
  static const ScratchFolder folder;
  return folder.path();
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Violated("cannot write " + path);
  // A write may store fewer bytes than asked, so the loop resumes at done until all size bytes are
  // in; zero or an error aborts.
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) Violated("cannot write " + path);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void Violated(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant violated: %s\n", what.c_str());
  std::abort();
}

}  // namespace pictaro::fuzz
