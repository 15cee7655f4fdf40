/*
 * Scales an image to fit a box with its aspect ratio kept. When the image is relatively wider than
 * the box, its width becomes the box's; otherwise its height does. The other side is scaled and
 * truncated.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include "model/core/error.h"
#include "model/imaging/framed_photo.h"

namespace pictaro {
namespace {

double Quotient(double a, double b) {
  if (b == 0) throw Error("Cannot fit the picture: division by zero");
  return a / b;
}

std::int32_t Truncate(double v) {
  const double t = std::trunc(v);
  if (!(t >= INT32_MIN && t <= INT32_MAX)) throw Error("Cannot fit the picture: size out of range");
  return static_cast<std::int32_t>(t);
}

}  // namespace

FittedSize FitSize(std::int32_t BoxWidth, std::int32_t BoxHeight, std::int32_t ImageWidth,
                   std::int32_t ImageHeight) {
  // For example, 400 x 200 into 100 x 100: 2 >= 1, so the result is 100 wide and 0.25 * 200 = 50
  // high.
  if (Quotient(ImageWidth, ImageHeight) >= Quotient(BoxWidth, BoxHeight)) {
    return {BoxWidth, Truncate(Quotient(BoxWidth, ImageWidth) * ImageHeight)};
  }
  return {Truncate(Quotient(BoxHeight, ImageHeight) * ImageWidth), BoxHeight};
}

}  // namespace pictaro
