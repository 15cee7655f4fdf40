#pragma once
// The decoders behind LoadPictureByExtension. Each one decodes into a fresh bitmap and replaces
// `out` only when the whole file was read, and throws FileError naming the path otherwise.
#include <string>

#include "model/core/bitmap.h"

namespace pictaro {

// libpng; keeps an alpha channel or a tRNS transparency as the alpha plane.
void LoadPng(const std::string& path, Bitmap& out);

// ImageMagick with the coder named by `magick` ("TIFF", "GIF", ...); the first frame only.
void LoadWithMagick(const std::string& path, const std::string& magick, Bitmap& out);

// The PBM/PGM/PPM/PAM family, told apart by the file's magic bytes "P1" to "P7".
void LoadPortableAnymap(const std::string& path, Bitmap& out);

// librsvg: SVG and gzip-compressed SVG, drawn at the size the file gives (or at drawnWidth x
// drawnHeight when both are given, the drawing fitted by its own aspect rule), with its
// transparency as the alpha plane.
void LoadSvg(const std::string& path, Bitmap& out, int drawnWidth = 0, int drawnHeight = 0);

// libjxl: JPEG XL, upright by its own orientation, with its alpha channel as the alpha plane.
void LoadJpegXl(const std::string& path, Bitmap& out);

// LibRaw: camera raw files, developed with its default settings.
void LoadCameraRaw(const std::string& path, Bitmap& out);

}  // namespace pictaro
