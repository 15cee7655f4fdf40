#pragma once
// The one-level scan of a photo or wallpaper folder.
#include <functional>
#include <string>

namespace pictaro {

// Calls `on_picture` with the full path (folder, "/" unless the folder ends with one, name) of
// every entry of `folder` whose extension passes IsPictureExt, in the order the file system
// returns them. Every kind of entry counts, sub-folders included; sub-folders are not entered.
// Names holding CR or LF are skipped (noted on stderr under PICTARO_DEBUG): a list file could not
// hold them. A folder that is missing or cannot be listed gives nothing, silently.
void ScanPictureFolder(const std::string& folder,
                       const std::function<void(std::string&& full_path)>& on_picture);

}  // namespace pictaro
