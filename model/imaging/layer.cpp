/*
 * Builds the default layer as one fully transparent colour pixel.
 */
#include "model/imaging/layer.h"

namespace pictaro {

TQVMLayer::TQVMLayer() : Bitmap(1, 1, PixelFormat::kColour24) { Bitmap.fillAlpha(0); }

}  // namespace pictaro
