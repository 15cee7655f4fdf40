#pragma once
// The picture-file test by extension shared by the photo and the wallpaper library.
#include <string_view>

namespace pictaro {

// The text from the last "." of `name` to its end, dot included; empty when there is no dot.
std::string_view ExtractFileExt(std::string_view name);

// True when `extension` (as ExtractFileExt gives it), lower-cased in ASCII, is one of
// .tif .gif .jpg .pcx .bmp .png .dcm .wmf .emf .tga .pxm .wbmp .jp2 .j2k .dcx .crw .psd, or one
// of the names today's cameras and phones give: .jpeg .jpe .jfif .tiff .webp .heic .heif .avif.
bool IsPictureExt(std::string_view extension);

}  // namespace pictaro
