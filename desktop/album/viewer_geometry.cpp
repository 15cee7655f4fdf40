#include "desktop/album/viewer_geometry.h"

#include <algorithm>

namespace pictaro {
namespace {

// trunc(numerator x factor / denominator), exact in 64-bit integers. At least 1: a picture
// thousands of times wider than high still gets a row.
std::int32_t ScaledTruncated(std::int32_t numerator, std::int32_t factor,
                             std::int32_t denominator) {
  const std::int64_t scaled = std::int64_t{numerator} * factor / denominator;
  return static_cast<std::int32_t>(std::max<std::int64_t>(scaled, 1));
}

}  // namespace

ViewerBounds PhotoViewerBounds(std::int32_t pictureWidth, std::int32_t pictureHeight,
                               std::int32_t screenWidth, std::int32_t screenHeight) {
  std::int32_t width = pictureWidth;
  std::int32_t height = pictureHeight;
  if (width > screenWidth || height > screenHeight) {
    // The side with the smaller ratio screen / picture limits the scale: comparing
    // screenWidth / width with screenHeight / height, cross-multiplied to stay exact.
    if (std::int64_t{screenWidth} * height <= std::int64_t{screenHeight} * width) {
      height = ScaledTruncated(screenWidth, height, width);
      width = screenWidth;
    } else {
      width = ScaledTruncated(screenHeight, width, height);
      height = screenHeight;
    }
  }
  return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

std::optional<ZoomedViewer> ZoomViewer(const ViewerBounds& current, std::int32_t baseWidth,
                                       std::int32_t baseHeight, int zoomPercent, bool forward,
                                       std::int32_t screenWidth, std::int32_t screenHeight) {
  const int percent = zoomPercent + (forward ? kZoomStepPercent : -kZoomStepPercent);
  if (percent < kMinZoomPercent) return std::nullopt;
  const std::int64_t width = std::int64_t{baseWidth} * percent / 100;
  const std::int64_t height = std::int64_t{baseHeight} * percent / 100;
  if (width > screenWidth || height > screenHeight || width < 1 || height < 1) return std::nullopt;
  const auto newWidth = static_cast<std::int32_t>(width);
  const auto newHeight = static_cast<std::int32_t>(height);
  return ZoomedViewer{{current.left + (current.width - newWidth) / 2,
                       current.top + (current.height - newHeight) / 2, newWidth, newHeight},
                      percent};
}

}  // namespace pictaro
