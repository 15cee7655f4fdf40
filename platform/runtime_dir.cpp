/*
 * Finds or makes the per-user runtime folder. RuntimeDirFrom takes $XDG_RUNTIME_DIR when
 * PrivacyProblem finds nothing wrong with it. Otherwise it builds a per-uid folder under the
 * fallback parent and lets MakePrivateFolder create or check it, so every path it returns has
 * passed PrivacyProblem.
 */
#include "platform/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "model/core/error.h"

namespace pictaro {
namespace {

// A lone "/" stays as it is, and "/tmp//" becomes "/tmp", so the fallback path never gets a double
// slash.
std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Why `path` is not private, or an empty string when it is.
std::string PrivacyProblem(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return "it is not a folder";
  if (info.st_uid != geteuid()) return "it belongs to another user";
  // The mask also keeps the setuid, setgid and sticky bits, so a folder with mode 1700 fails too.
  if ((info.st_mode & 07777) != 0700) return "its mode is not 0700";
  return {};
}

}  // namespace

bool IsPrivateFolder(const std::string& path) { return PrivacyProblem(path).empty(); }

std::string RuntimeDirFrom(const char* xdgRuntimeDir, const std::string& fallbackParent) {
  // An unset, empty or relative value is ignored, and a value that is not private falls back
  // without an error.
  if (xdgRuntimeDir != nullptr && xdgRuntimeDir[0] == '/') {
    const std::string xdg = StripTrailingSlashes(xdgRuntimeDir);
    if (IsPrivateFolder(xdg)) return xdg;
  }
  const std::string fallback =
      StripTrailingSlashes(fallbackParent) + "/pictaro-" + std::to_string(geteuid());
  MakePrivateFolder(fallback);
  return fallback;
}

void MakePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the folder is ours, so set the mode it needs.
    chmod(path.c_str(), 0700);
  } else if (errno != EEXIST) {
    throw Error("Cannot create the runtime folder " + path + ": " + std::strerror(errno));
  }
  const std::string problem = PrivacyProblem(path);
  if (!problem.empty()) {
    throw Error("The runtime folder " + path + " is not safe to use: " + problem);
  }
}

std::string RuntimeDir() { return RuntimeDirFrom(std::getenv("XDG_RUNTIME_DIR"), "/tmp"); }

}  // namespace pictaro
