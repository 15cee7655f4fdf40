/*
 * Moves each of the four list files from the program folder into the user's folder and records
 * every name it handles in `result.moved` or `result.kept`. MoveListFilesToUserFolder skips the
 * whole move for an unwritable program folder or one that is the user's folder, and skips
 * non-regular entries. It hands each remaining file to MoveOne, which prefers a copy already in
 * the user's folder, then tries a rename. MoveOne falls back to CopyThenRemove only when the
 * rename fails with EXDEV; any other rename failure throws FileError, and files moved before that
 * stay moved.
 */
#include "desktop/library/list_files_move.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "desktop/library/list_file.h"
#include "model/core/error.h"
#include "model/core/file_io.h"

namespace pictaro {
namespace {

// Lists are moved and reported in this order.
constexpr std::string_view kListFiles[] = {kDirsListFile, kPhotosListFile, kPhotosUsedListFile,
                                           kWallpaperListFile};

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symlink named like a list counts as not regular and is kept.
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // Device and inode are compared, so two spellings of one folder (a symlink, a trailing "/")
  // count as the same; a folder that cannot be stat'ed counts as different.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string Reason(int error) { return std::strerror(error); }

// Copies `from` to `to` atomically, then removes `from`. A failing removal leaves an identical
// copy behind, which the next start removes.
void CopyThenRemove(const std::string& from, const std::string& to, ListFilesMove& result,
                    std::string_view name) {
  // The destination is complete before the source goes, so an interruption leaves at worst two
  // identical copies.
  WriteFileAtomically(to, ReadWholeFile(from));
  if (::unlink(from.c_str()) != 0) {
    result.kept.push_back(std::string(name) + " (copied, but the old one cannot be removed: " +
                          Reason(errno) + ")");
    return;
  }
  result.moved.emplace_back(name);
}

void MoveOne(const std::string& from, const std::string& to, ListFilesMove& result,
             std::string_view name) {
  if (::access(to.c_str(), F_OK) == 0) {
    // Only identical content counts as the leftover of an interrupted move. A destination that is
    // not a regular file, differs, or whose source cannot be unlinked is reported as kept.
    if (IsRegularFile(to) && ReadWholeFile(to) == ReadWholeFile(from)) {
      if (::unlink(from.c_str()) == 0) {
        result.moved.emplace_back(name);
        return;
      }
    }
    result.kept.push_back(std::string(name) + " (the user's folder has its own)");
    return;
  }
  if (std::rename(from.c_str(), to.c_str()) == 0) {
    result.moved.emplace_back(name);
    return;
  }
  // EXDEV means the folders are on different file systems, where rename cannot work.
  if (errno != EXDEV) {
    throw FileError("Cannot move \"" + from + "\" to \"" + to + "\": " + Reason(errno));
  }
  CopyThenRemove(from, to, result, name);
}

}  // namespace

ListFilesMove MoveListFilesToUserFolder(const std::string& programFolder,
                                        const std::string& userFolder) {
  ListFilesMove result;
  if (::access(programFolder.c_str(), W_OK) != 0) return result;
  if (SameFolder(programFolder, userFolder)) return result;
  for (const std::string_view name : kListFiles) {
    const std::string from = JoinPath(programFolder, name);
    // A list that is absent is not reported at all.
    if (::access(from.c_str(), F_OK) != 0) continue;
    if (!IsRegularFile(from)) {
      result.kept.push_back(std::string(name) + " (not a regular file)");
      continue;
    }
    MoveOne(from, JoinPath(userFolder, name), result, name);
  }
  return result;
}

}  // namespace pictaro
