#pragma once
// Reading and writing picture files. Every decoder delivers 24-bit colour (kColour24) with an
// optional alpha plane, whatever the file stores.
#include <string>

#include "model/core/bitmap.h"
#include "model/core/file_io.h"

namespace pictaro {

// Decodes `path` choosing the decoder by its extension (case-insensitive): .tif .gif .jpg .pcx
// .bmp .png .dcm .wmf .emf .tga .pxm .wbmp .jp2 .j2k .dcx .crw .psd (also .jpeg .tiff .jpe
// .jfif), .webp .heic .heif .avif .jxl .svg .svgz. Keeps the alpha channel where the file has one
// (PNG, TGA, TIFF, PSD, GIF transparency, WebP, JPEG XL, SVG) as out's alpha plane. Multi-frame files give
// their first frame. Photos come out upright: JPEG, TIFF and WebP by their EXIF orientation,
// HEIF, AVIF and JPEG XL by their own rotation and mirror.
// Returns false, leaving `out` untouched, when the extension names no picture format.
// Throws FileError (path + reason) for a missing, truncated or damaged file, or one larger than
// kMaxBitmapPixels (refused before its pixels are allocated); `out` is then untouched too.
bool LoadPictureByExtension(const std::string& path, Bitmap& out);

// Decodes by what the file's first bytes say it is (JPEG, PNG, GIF, WebP, TIFF, BMP, HEIF, AVIF,
// JPEG XL, SVG), whatever its extension; a file whose bytes name none of these by its extension, like
// LoadPictureByExtension. Throws FileError for a missing file too.
bool LoadPictureByContent(const std::string& path, Bitmap& out);

// True for a drawing (SVG by its bytes or its extension), which is then drawn afresh at
// width x height into `out`: sharper than scaling its pixels. False, leaving `out` alone, for any
// other picture. Throws FileError like LoadPictureByContent.
bool RedrawDrawingAtSize(const std::string& path, int width, int height, Bitmap& out);

// Decodes with the JPEG decoder whatever the extension; out has no alpha plane afterwards.
// Throws FileError like LoadPictureByExtension.
void LoadJpeg(const std::string& path, Bitmap& out);

// PNG with the alpha plane when the bitmap has one (RGBA), else RGB; written atomically.
void SavePng(const std::string& path, const Bitmap& bitmap,
             Durability durability = Durability::kAtomicOnly);

// A 24-bit bottom-up BMP (BITMAPINFOHEADER) that desktops accept; written atomically.
void SaveBmp24(const std::string& path, const Bitmap& bitmap,
               Durability durability = Durability::kAtomicOnly);

}  // namespace pictaro
