#pragma once
// Where the photo viewer lies on the screen: the size and place that fit a picture to the
// screen, and the zoom steps of the mouse wheel. Plain arithmetic on screen pixels.
#include <cstdint>
#include <optional>

namespace pictaro {

struct ViewerBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const ViewerBounds&, const ViewerBounds&) = default;
};

// The wheel changes the zoom by this many percent a step, whatever the wheel's delta.
inline constexpr int kZoomStepPercent = 2;
// Below this the viewer stops shrinking: a window of a few pixels could no longer be clicked
// away, and at 0 percent it would have no size at all.
inline constexpr int kMinZoomPercent = 10;

// A picture of `pictureWidth` x `pictureHeight` shown at its own size when the screen holds it;
// otherwise scaled down by the smaller of the ratios screen / picture of the two sides, so that
// the whole picture shows: that side fills the screen and the other one is scaled with it,
// truncated (at least 1 pixel). Centred on the screen; the result never exceeds the screen.
// Sizes are positive.
ViewerBounds PhotoViewerBounds(std::int32_t pictureWidth, std::int32_t pictureHeight,
                               std::int32_t screenWidth, std::int32_t screenHeight);

// One wheel step (`forward`: away from the user, zooming in) from `zoomPercent` of the base size
// set by PhotoViewerBounds: the new bounds about the current window's centre and the new
// percentage, or nothing when the step would make the window larger than the screen in either
// direction or smaller than kMinZoomPercent (the window then stays as it is).
struct ZoomedViewer {
  ViewerBounds bounds;
  int zoomPercent = 100;
};
std::optional<ZoomedViewer> ZoomViewer(const ViewerBounds& current, std::int32_t baseWidth,
                                       std::int32_t baseHeight, int zoomPercent, bool forward,
                                       std::int32_t screenWidth, std::int32_t screenHeight);

}  // namespace pictaro
