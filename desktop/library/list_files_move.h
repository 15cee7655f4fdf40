#pragma once
// Older versions kept the list files ("dirs.lis", "photos.lis", "photosused.lis",
// "wallpaper.lis") in the program folder. They now live in the user's data folder; the first
// start after an upgrade moves them there, so the user's folders and photo cycle carry over.
#include <string>
#include <vector>

namespace pictaro {

struct ListFilesMove {
  std::vector<std::string> moved;  // names now in the user's folder and gone from the program's
  std::vector<std::string> kept;   // names left in the program folder, with the reason
};

// Moves every list file found in `programFolder` into `userFolder` (which must exist), each one
// whole: renamed when both are on one file system, else written to the user's folder atomically
// and only then removed from the program folder. Nothing happens when the program folder is not
// writable (an installed, read-only one: its files are not this user's) or is the user's folder.
// A list the user's folder already holds wins: an identical old copy is removed (a move that was
// cut short), a different one stays where it is, so nothing is lost. Only regular files are
// moved. Throws FileError when a list cannot be read or written; what was moved before stays
// moved, and the next start goes on with the rest.
ListFilesMove MoveListFilesToUserFolder(const std::string& programFolder,
                                        const std::string& userFolder);

}  // namespace pictaro
