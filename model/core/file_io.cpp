#include "model/core/file_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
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


// What a path that is not a regular file is, for messages.
std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  return "it is not a regular file";
}

// The final target of a chain of symbolic links (the path itself when it is no link or does
// not exist yet). Relative links count from the folder of the link.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    char buffer[4096];
    const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINVAL || errno == ENOENT) return current;  // no link, or nothing there yet
      throw FileError("Cannot write " + path + ": " + Reason());
    }
    if (static_cast<std::size_t>(n) == sizeof buffer)
      throw FileError("Cannot write " + path + ": its link's target is too long");
    const std::string link(buffer, static_cast<std::size_t>(n));
    current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
  }
  throw FileError("Cannot write " + path + ": too many levels of symbolic links");
}

// Whether the user lets this process read (R_OK) or write (W_OK) the file. Root passes every
// access check, so for root the mode bits say what the user meant: a file nobody may write is
// read-only, one nobody may read is unreadable.
bool UserAllows(const std::string& file, const struct stat& st, int what) {
  if (::geteuid() == 0) return (st.st_mode & (what == W_OK ? 0222 : 0444)) != 0;
  return ::faccessat(AT_FDCWD, file.c_str(), what, AT_EACCESS) == 0;
}

// Checks that the existing `target` may be replaced and returns the mode the new file gets.
// A file that exists but cannot be read is never replaced: what it holds is unknown, and the
// new content was made without it.
mode_t ReplaceableMode(const std::string& path, const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return 0644;
    throw FileError("Cannot write " + path + ": " + Reason());
  }
  if (!S_ISREG(st.st_mode)) throw FileError("Cannot write " + path + ": " + NotAFile(st.st_mode));
  if (!UserAllows(target, st, W_OK))
    throw FileError("Cannot write " + path + ": the file is read-only");
  if (!UserAllows(target, st, R_OK))
    throw FileError("Cannot write " + path + ": the file exists but cannot be read");
  Fd probe(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  char block[4096];
  if (probe.get() < 0 || ::pread(probe.get(), block, sizeof block, 0) < 0)
    throw FileError("Cannot write " + path + ": the file exists but cannot be read (" + Reason() +
                    ")");
  return st.st_mode & 07777;
}

}  // namespace

int OpenRegularFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw FileError("Cannot open " + path + ": " + Reason());
  if (!S_ISREG(st.st_mode)) throw FileError("Cannot open " + path + ": " + NotAFile(st.st_mode));
  // O_NONBLOCK: should a FIFO take the file's place after the stat, the open still returns at
  // once and the fstat below refuses it.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError("Cannot open " + path + ": " + Reason());
  if (::fstat(fd.get(), &st) != 0) throw FileError("Cannot open " + path + ": " + Reason());
  if (!S_ISREG(st.st_mode)) throw FileError("Cannot open " + path + ": " + NotAFile(st.st_mode));
  return fd.release();
}

std::string ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  Fd fd(OpenRegularFile(path));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileError("Cannot read " + path + ": " + Reason());
  const auto tooLarge = [&] {
    return FileError("Cannot read " + path + ": the file is larger than the " +
                     std::to_string(maxBytes / (1024 * 1024)) + " MB allowed for it");
  };
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) throw tooLarge();
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot read " + path + ": " + Reason());
    }
    if (n == 0) break;
    if (content.size() + static_cast<std::size_t>(n) > maxBytes) throw tooLarge();  // it grew
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

std::string ReadFileStart(const std::string& path, std::size_t count) {
  Fd fd(OpenRegularFile(path));
  std::string start(count, '\0');
  std::size_t have = 0;
  while (have < count) {
    const ssize_t n = ::read(fd.get(), start.data() + have, count - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError("Cannot read " + path + ": " + Reason());
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  start.resize(have);
  return start;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
  const std::string target = FollowLinks(path);
  const mode_t mode = ReplaceableMode(path, target);
  const std::string folder = FolderOf(target);
  std::string temp;
  int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed < 0) {
    // This file system keeps no unnamed files: the data goes to a named temporary at once.
    temp = TemporaryName(target) + "XXXXXX";
    unnamed = ::mkostemp(temp.data(), O_CLOEXEC);
    if (unnamed < 0) throw FileError("Cannot write " + path + ": " + Reason());
  }
  Fd fd(unnamed);
  try {
    ::fchmod(fd.get(), mode);
    WriteAll(fd.get(), bytes, path);
    if (durability == Durability::kDurable && ::fsync(fd.get()) != 0)
      throw FileError("Cannot write " + path + ": " + Reason());
    if (temp.empty()) temp = LinkUnnamedFile(fd.get(), target);
    if (::close(fd.release()) != 0) throw FileError("Cannot write " + path + ": " + Reason());
    if (::rename(temp.c_str(), target.c_str()) != 0)
      throw FileError("Cannot write " + path + ": " + Reason());
  } catch (...) {
    if (!temp.empty()) ::unlink(temp.c_str());
    throw;
  }
  if (durability == Durability::kDurable) SyncFolder(folder);
  RemoveDeadWritersTemporaries(folder, target);
}

}  // namespace pictaro
