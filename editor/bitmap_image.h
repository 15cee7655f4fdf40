#pragma once
// Model bitmaps as Qt images, for drawing only.
#include <QImage>

#include "model/core/bitmap.h"

namespace pictaro {

// ARGB32 when the bitmap has an alpha plane, RGB32 otherwise; grey and 1-bit bitmaps as colour.
QImage ToQImage(const Bitmap& bitmap);

// 0x00BBGGRR of a Qt colour.
std::uint32_t ColourOf(const QColor& colour);

}  // namespace pictaro
