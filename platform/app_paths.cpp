/*
 * Finds the running program's own path and the user's home and XDG base folders, each folder
 * ending in '/', and creates folder chains. ProgramFolder is cut from ProgramExecutable;
 * ConfigHome and DataHome go through XdgFolder, which falls back on HomeFolder; the user data and
 * albums folders are built on DataHome.
 */
#include "platform/app_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace pictaro {
namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return WithSlash(value);
  return WithSlash(HomeFolder()) + fallback;
}

}  // namespace

std::string ProgramExecutable() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink neither zero-terminates nor reports truncation, so a result that fills the whole
    // buffer may be cut short: the buffer is doubled and the read repeated until the path fits
    // with room to spare.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string executable = ProgramExecutable();
  const std::size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return "./";
  return executable.substr(0, slash + 1);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config/"); }

std::string DataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share/"); }

std::string UserDataFolder() { return DataHome() + "Pictaro/"; }

std::string DefaultAlbumsFolder() { return UserDataFolder() + "Albums/"; }

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  std::string path;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Each pass takes the prefix up to the next slash, searching from pos + 1 so a leading '/' is
    // no component of its own: "/a/b/" makes "/a", "/a/b", then the whole string once find gives
    // npos.
    pos = folder.find('/', pos + 1);
    path = folder.substr(0, pos);
    if (path.empty()) continue;
    // An existing entry (EEXIST) passes even when it is not a folder; the stat below decides the
    // result.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace pictaro
