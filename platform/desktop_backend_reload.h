#pragma once
// Desktop stores announce a value only when it changes, so a picture rewritten under the same
// name would never be shown. Writing the same file under a second spelling ("/a/./b.bmp" for
// "/a/b.bmp") changes the stored value while the desktop still loads the same file; reads strip
// that spelling again, so Corvana sees the name it wrote.
#include <string>

namespace pictaro {

// The same file as `path` spelled with "./" before its last component; `path` itself for an
// empty or relative path, or one ending in "/".
std::string ReloadSpelling(const std::string& path);

// `path` without the "./" that ReloadSpelling adds. Other paths come back unchanged.
std::string WithoutReloadSpelling(const std::string& path);

// The spelling of `path` to store when the store holds `current`: `path` when the store holds
// something else, otherwise the other spelling, so that the store always sees a change.
std::string SpellingThatChanges(const std::string& path, const std::string& current);

}  // namespace pictaro
