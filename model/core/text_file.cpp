/*
 * Converts between a text file's bytes and a UTF-8 string, remembering the encoding. DecodeText
 * recognises a UTF-8 byte order mark or a UTF-16 one. Otherwise it keeps the bytes as they are,
 * with TextFile's default encoding. UTF-16 is decoded in its little-endian form, and big-endian
 * input is swapped into that form first. EncodeText does the reverse and puts the mark back. Both
 * check a round trip, so text that would not come back byte for byte is refused rather than
 * changed. ReadTextFile returns nothing for a missing path.
 */
#include "model/core/text_file.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>

#include "model/core/error.h"
#include "model/core/file_io.h"

namespace pictaro {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// One code point as 1 to 4 bytes, chosen by range: U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Swaps the bytes of every 16-bit unit: big endian <-> little endian.
std::string SwapPairs(std::string_view bytes) {
  std::string out(bytes);
  // An odd trailing byte stays where it is.
  for (std::size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  return out;
}

}  // namespace

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  // An odd last byte is dropped here. DecodeText's round trip then notices that it is missing.
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
  };
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t cp = unit(i);
    // A high unit followed by a low one forms one code point: 0xD83D, 0xDE00 give 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string out;
  auto put = [&](std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
    // 11110xxx is 4. A continuation byte or anything above gives 0, which is invalid.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                                         : (lead >> 3) == 30 ? 4 : 0;
    std::uint32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F)
                                        : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // A bad sequence emits one U+FFFD and consumes only its lead byte, so the following bytes are
    // tried again as leads.
    if (!valid || cp > 0x10FFFF) {
      cp = 0xFFFD;
      length = 1;
    }
    // Code points above U+FFFF are split into a surrogate pair, the reverse of the joining in
    // Utf16LeToUtf8.
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
    i += length;
  }
  return out;
}

TextFile DecodeText(const std::string& path, std::string_view bytes) {
  TextFile file;
  if (bytes.starts_with(kUtf8Bom)) {
    file.encoding = TextEncoding::kUtf8Bom;
    file.text = bytes.substr(kUtf8Bom.size());
    return file;
  }
  const bool little = bytes.starts_with(kUtf16LeBom);
  if (!little && !bytes.starts_with(kUtf16BeBom)) {
    file.text = bytes;
    return file;
  }
  file.encoding = little ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be;
  // Swapping big-endian pairs lets one little-endian decoder serve both byte orders.
  const std::string units = little ? std::string(bytes.substr(2)) : SwapPairs(bytes.substr(2));
  file.text = Utf16LeToUtf8(units);
  // An odd byte or an unpaired surrogate would not come back as it was: such a file is read as
  // damaged rather than rewritten with a different content.
  if (Utf8ToUtf16Le(file.text) != units)
    throw FileError("Cannot read " + path + ": the file starts like UTF-16 text but is not");
  return file;
}

std::string EncodeText(const std::string& path, const TextFile& file) {
  switch (file.encoding) {
    case TextEncoding::kUtf8:
      return file.text;
    case TextEncoding::kUtf8Bom:
      return std::string(kUtf8Bom) + file.text;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
      const std::string units = Utf8ToUtf16Le(file.text);
      // Bytes that are not UTF-8 turn into U+FFFD on the way to UTF-16, so decoding no longer
      // gives the same text. The mismatch is refused instead of being saved silently changed.
      if (Utf16LeToUtf8(units) != file.text)
        throw FileError("Cannot write " + path +
                        ": the text holds bytes that are not UTF-8, which a UTF-16 file cannot hold");
      if (file.encoding == TextEncoding::kUtf16Le) return std::string(kUtf16LeBom) + units;
      return std::string(kUtf16BeBom) + SwapPairs(units);
    }
  }
  // Reached only for a value outside the enum's named members.
  return file.text;
}

std::optional<TextFile> ReadTextFile(const std::string& path) {
  struct stat st {};
  // Only ENOENT counts as missing. Any other stat failure falls through to ReadWholeFile, which
  // throws a FileError with the reason. Reads are capped at kMaxSettingsFileBytes.
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
  return DecodeText(path, ReadWholeFile(path, kMaxSettingsFileBytes));
}

}  // namespace pictaro
