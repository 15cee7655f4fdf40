#include "desktop/library/picture_folder_scan.h"

#include <dirent.h>

#include "desktop/library/list_file.h"
#include "desktop/library/picture_ext.h"
#include "model/core/debug_trace.h"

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
    // A list file could not hold the name: it would come back as two entries.
    if (HoldsLineEnd(name)) {
      DebugNote("skipped a picture name holding a line end in " + folder);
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
