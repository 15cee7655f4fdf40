#pragma once
// Corvana's list files: one full path per line, path bytes unchanged, every line ended by CR LF.
// Used by both libraries and by the folder dialogs, which edit "dirs.lis" and "wallpaper.lis".
#include <string>
#include <string_view>
#include <vector>

namespace pictaro {

// The list files, all in the user's data folder (see list_files_move.h).
inline constexpr std::string_view kDirsListFile = "dirs.lis";
inline constexpr std::string_view kPhotosListFile = "photos.lis";
inline constexpr std::string_view kPhotosUsedListFile = "photosused.lis";
inline constexpr std::string_view kWallpaperListFile = "wallpaper.lis";

// `folder` joined with `name` by one "/" (none added when the folder already ends with one).
std::string JoinPath(std::string_view folder, std::string_view name);

// Splits at CR LF, lone CR and lone LF. A final line end adds no entry; an empty line between two
// others is an empty entry; lines are kept verbatim (no trimming).
std::vector<std::string> SplitListText(std::string_view text);

// Whether `text` holds CR or LF, so that it cannot be one entry of a list file.
bool HoldsLineEnd(std::string_view text);

// Every entry followed by CR LF, so an empty list is an empty text. An entry holding CR or LF is
// left out: it would read back as several entries.
std::string JoinListText(const std::vector<std::string>& lines);

// The entries of the file that are absolute paths; any other line (empty, or a path that would
// be resolved against the working folder) is ignored. A missing file reads as an empty list.
// Any other read failure throws FileError.
std::vector<std::string> ReadListFile(const std::string& path);

// Replaces the file atomically: on failure it throws FileError and the old file stays as it was.
void WriteListFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace pictaro
