#include "model/core/file_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "model/core/error.h"

namespace pictaro {
namespace {

std::string Reason() { return std::strerror(errno); }

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Closes the descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot write " + path + ": " + Reason());
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void SyncFolder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());  // best effort: some file systems refuse it
}

// A temporary's name: the file's name, ".~", the writing process's id and "." before a random
// part. The id tells a later writer whether the one that made it is gone.
std::string TemporaryName(const std::string& path) {
  return path + ".~" + std::to_string(::getpid()) + ".";
}

// Gives the unnamed file written so far a temporary name beside path; returns the name. The
// file had no name while its data was written, so a writer killed then leaves nothing behind.
std::string LinkUnnamedFile(int fd, const std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = TemporaryName(path);
    for (int i = 0; i < 6; ++i) temp += kLetters[pick(random)];
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return temp;
    }
    if (errno != EEXIST) throw FileError("Cannot write " + path + ": " + Reason());
  }
  throw FileError("Cannot write " + path + ": no free temporary name");
}

// Six letters or digits, as LinkUnnamedFile and mkostemp make them.
bool IsRandomPart(std::string_view part) {
  return part.size() == 6 && std::all_of(part.begin(), part.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

// A writer killed between naming its temporary and renaming it, or one writing where unnamed
// files are not kept, leaves the temporary behind; the next write of the same file removes
// those whose process is gone.
void RemoveDeadWritersTemporaries(const std::string& folder, const std::string& path) {
  const std::string prefix = path.substr(path.rfind('/') + 1) + ".~";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 9) continue;
    if (!IsRandomPart(rest.substr(dot + 1))) continue;  // not a name this code makes
    pid_t writer = 0;
    for (const char c : rest.substr(0, dot)) {
      if (c < '0' || c > '9') { writer = 0; break; }
      writer = writer * 10 + (c - '0');
    }
    if (writer <= 0 || writer == ::getpid()) continue;
    if (::kill(writer, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError("Cannot open " + path + ": " + Reason());
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot read " + path + ": " + Reason());
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  return content;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
  const std::string folder = FolderOf(path);
  struct stat st {};
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  std::string temp;
  int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed < 0) {
    // This file system keeps no unnamed files: the data goes to a named temporary at once.
    temp = TemporaryName(path) + "XXXXXX";
    unnamed = ::mkostemp(temp.data(), O_CLOEXEC);
    if (unnamed < 0) throw FileError("Cannot write " + path + ": " + Reason());
  }
  Fd fd(unnamed);
  try {
    ::fchmod(fd.get(), mode);
    WriteAll(fd.get(), bytes, path);
    if (durability == Durability::kDurable && ::fsync(fd.get()) != 0)
      throw FileError("Cannot write " + path + ": " + Reason());
    if (temp.empty()) temp = LinkUnnamedFile(fd.get(), path);
    if (::close(fd.release()) != 0) throw FileError("Cannot write " + path + ": " + Reason());
    if (::rename(temp.c_str(), path.c_str()) != 0)
      throw FileError("Cannot write " + path + ": " + Reason());
  } catch (...) {
    if (!temp.empty()) ::unlink(temp.c_str());
    throw;
  }
  if (durability == Durability::kDurable) SyncFolder(folder);
  RemoveDeadWritersTemporaries(folder, path);
}

}  // namespace pictaro
