#pragma once
// Checks shared by every decoder, so that all of them refuse the same pictures with the same words.
#include <cstdint>
#include <string>

#include "model/core/error.h"

namespace pictaro {

// The FileError of a picture that cannot be decoded: "Cannot decode <path>: <reason>".
FileError DecodeError(const std::string& path, const std::string& reason);

// The memory the decoding of one picture may take, its pixels and the decoder's own buffers
// together, so that no single picture costs more than 256 MB with the program around it. A
// picture that would need more is refused like a damaged one, before the memory is taken.
inline constexpr std::int64_t kMaxDecodeBytes = 224LL * 1024 * 1024;

// Throws DecodeError when decoding `path` would take `bytes`, more than kMaxDecodeBytes.
void CheckDecodeMemory(const std::string& path, std::int64_t bytes);

// Throws DecodeError when a header claims a size that is empty, negative or above
// kMaxBitmapPixels; called before any pixel memory is allocated.
void CheckPictureSize(const std::string& path, std::int64_t width, std::int64_t height);

}  // namespace pictaro
