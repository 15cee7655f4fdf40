#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <cstddef>
#include <string>
#include <string_view>

namespace pictaro {

enum class Durability {
  // Data is fsync'ed before the rename and the folder after it: survives a power cut.
  kDurable,
  // Only the rename is atomic: a crashed process never leaves a torn file, but a power cut may
  // lose the last write. For files that are rewritten often and cheap to lose (caches, pictures).
  kAtomicOnly,
};

// Opens a user's file for reading without ever blocking: only a regular file (or a link to one)
// is opened, checked with fstat after an O_NONBLOCK open. A folder, FIFO, socket or device is
// refused at once, never opened when it already is one before the open. Returns the descriptor
// (close-on-exec); throws FileError "Cannot open <path>: <reason>".
int OpenRegularFile(const std::string& path);

// Reads the whole regular file (opened with OpenRegularFile). Throws FileError naming the path
// and the reason, also when the file holds more than `maxBytes`.
std::string ReadWholeFile(const std::string& path,
                          std::size_t maxBytes = static_cast<std::size_t>(-1));

// The first `count` bytes of the regular file (all of it when it is shorter), for a look at a
// header before the whole file is read. Throws like ReadWholeFile.
std::string ReadFileStart(const std::string& path, std::size_t count);

// True when the path names an existing regular file (or a link to one).
bool FileExists(const std::string& path);

// Writes `bytes` to a temporary file in the same folder and renames it over `path`, so readers
// see either the old or the new content, never a mixture. Keeps the mode of an existing file.
// The temporary has no name until its data is written, and temporaries that killed writers
// left are removed by the next write of the same file.
// A write never destroys what it cannot see or was told to keep:
//   - a symbolic link is followed: the temporary is made in the folder of the link's final
//     target and renamed over the target, so the link stays a link;
//   - an existing file that cannot be read, or whose mode allows no writing (also for root,
//     who would otherwise replace any file), is refused;
//   - a folder, FIFO, socket or device in the way is refused.
// Throws FileError "Cannot write <path>: <reason>"; the old file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         Durability durability = Durability::kDurable);

}  // namespace pictaro
