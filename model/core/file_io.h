#pragma once
// Whole-file reads and crash-safe whole-file writes.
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

// Reads the whole file. Throws FileError naming the path and the reason.
std::string ReadWholeFile(const std::string& path);

// True when the path names an existing regular file (or a link to one).
bool FileExists(const std::string& path);

// Writes `bytes` to a temporary file in the same folder and renames it over `path`, so readers
// see either the old or the new content, never a mixture. Keeps the mode of an existing file.
// The temporary has no name until its data is written, and temporaries that killed writers
// left are removed by the next write of the same file.
// Throws FileError naming the path and the reason; the old file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         Durability durability = Durability::kDurable);

}  // namespace pictaro
