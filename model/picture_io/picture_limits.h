#pragma once
// Checks shared by every decoder, so that all of them refuse the same pictures with the same words.
#include <cstdint>
#include <string>

#include "model/core/error.h"

namespace pictaro {

// The FileError of a picture that cannot be decoded: "Cannot decode <path>: <reason>".
FileError DecodeError(const std::string& path, const std::string& reason);

// Throws DecodeError when a header claims a size that is empty, negative or above
// kMaxBitmapPixels; called before any pixel memory is allocated.
void CheckPictureSize(const std::string& path, std::int64_t width, std::int64_t height);

}  // namespace pictaro
