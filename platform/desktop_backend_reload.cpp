/*
 * Converts a path to and from its "./" spelling and picks the spelling to store so that the stored
 * value always changes.
 */
#include "platform/desktop_backend_reload.h"

namespace pictaro {

std::string ReloadSpelling(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash + 1 == path.size()) return path;
  return path.substr(0, slash + 1) + "./" + path.substr(slash + 1);
}

std::string WithoutReloadSpelling(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "/a/./b.bmp" has its last slash at 4 and "/./" at 2, which gives "/a/b.bmp".
  if (slash == std::string::npos || slash < 2 || path.compare(slash - 2, 3, "/./") != 0) {
    return path;
  }
  return path.substr(0, slash - 1) + path.substr(slash + 1);
}

std::string SpellingThatChanges(const std::string& path, const std::string& current) {
  if (current != path) return path;
  return ReloadSpelling(path);
}

}  // namespace pictaro
