#include "desktop/library/picture_folder_scan.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/library/picture_ext.h"

namespace pictaro {
namespace {

class DirCloser {
 public:
  explicit DirCloser(DIR* dir) : dir_(dir) {}
  ~DirCloser() {
    if (dir_) ::closedir(dir_);
  }
  DirCloser(const DirCloser&) = delete;
  DirCloser& operator=(const DirCloser&) = delete;

 private:
  DIR* dir_;
};

// A name holding a line end cannot be one line of a list file: written, it would come back as
// two entries, the second one a path nobody chose.
bool HoldsLineEnd(std::string_view name) { return name.find_first_of("\r\n") != name.npos; }

void LogSkippedName(const std::string& folder) {
  const char* debug = std::getenv("PICTARO_DEBUG");
  if (debug == nullptr || debug[0] == '\0' || std::strcmp(debug, "0") == 0) return;
  std::fprintf(stderr, "pictaro: skipped a picture name holding a line end in %s\n",
               folder.c_str());
}

}  // namespace

void ScanPictureFolder(const std::string& folder,
                       const std::function<void(std::string&& full_path)>& on_picture) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  DirCloser closer(dir);
  const bool has_delimiter = !folder.empty() && folder.back() == '/';
  // The kind of entry does not matter here (a sub-folder named like a picture is taken too and
  // turned away only when drawn), so no entry is ever stat'ed. "." and ".." have the extension
  // "." and never pass the test.
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!IsPictureExt(ExtractFileExt(name))) continue;
    if (HoldsLineEnd(name)) {
      LogSkippedName(folder);
      continue;
    }
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (!has_delimiter) path += '/';
    path += name;
    on_picture(std::move(path));
  }
}

}  // namespace pictaro
