#pragma once
// Settings text files (INI files, the registry file) in the encoding the user saved them in:
// UTF-8 with or without a byte order mark, or UTF-16 (little or big endian) with one, as hand
// editors save "Unicode" text. The parsers work on UTF-8; a write puts the text back in the
// file's own encoding, line ends untouched, so a file never ends up holding two encodings.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pictaro {

enum class TextEncoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };

struct TextFile {
  TextEncoding encoding = TextEncoding::kUtf8;
  std::string text;  // UTF-8, without the byte order mark
};

// Settings files are small; one far larger is damaged or hostile and is neither parsed (that
// would take seconds and hundreds of megabytes) nor rewritten.
inline constexpr std::size_t kMaxSettingsFileBytes = 8 * 1024 * 1024;

// The text of `path`, or nothing when no file is there. Throws FileError naming the path and
// the reason when the file exists but cannot be read, is larger than kMaxSettingsFileBytes, or
// is UTF-16 that does not convert to UTF-8 and back unchanged.
std::optional<TextFile> ReadTextFile(const std::string& path);

// Decodes file bytes by their byte order mark. Throws FileError naming `path` for UTF-16 that
// does not survive the round trip.
TextFile DecodeText(const std::string& path, std::string_view bytes);

// The bytes of `file` in its encoding, with its byte order mark. Throws FileError naming
// `path` when the text cannot be written in that encoding (bytes that are not UTF-8 going to a
// UTF-16 file).
std::string EncodeText(const std::string& path, const TextFile& file);

// UTF-16LE bytes to UTF-8 (unpaired surrogates become U+FFFD), and back (bytes that are not
// UTF-8 become U+FFFD).
std::string Utf16LeToUtf8(std::string_view bytes);
std::string Utf8ToUtf16Le(std::string_view text);

}  // namespace pictaro
