#include "desktop/album/viewer_geometry.h"

#include <cmath>

namespace pictaro {
namespace {

// trunc(numerator / denominator x factor), the quotient in floating point.
std::int32_t ScaledTruncated(std::int32_t numerator, std::int32_t denominator, std::int32_t factor) {
  return static_cast<std::int32_t>(
      std::trunc(static_cast<double>(numerator) / denominator * factor));
}

}  // namespace

ViewerBounds PhotoViewerBounds(std::int32_t pictureWidth, std::int32_t pictureHeight,
                               std::int32_t screenWidth, std::int32_t screenHeight) {
  std::int32_t width = pictureWidth;
  std::int32_t height = pictureHeight;
  if (width > screenWidth || height > screenHeight) {
    // One side exceeds the screen, so the divisor of the fitted side is positive.
    if (std::int64_t{width} - screenWidth < std::int64_t{height} - screenHeight) {
      width = ScaledTruncated(screenHeight, height, width);
      height = screenHeight;
    } else {
      height = ScaledTruncated(screenWidth, width, height);
      width = screenWidth;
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
