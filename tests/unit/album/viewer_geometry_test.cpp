// Where the photo viewer opens: the whole picture in view, scaled by the smaller ratio of screen
// to picture, centred; and the wheel steps from there.
#include "desktop/album/viewer_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace pictaro {
namespace {

struct FitCase {
  std::int32_t pictureWidth, pictureHeight, screenWidth, screenHeight;
  ViewerBounds expected;
  const char* why;
};

TEST(PhotoViewerBounds, FitsTheWholePictureByTheSmallerRatio) {
  const FitCase cases[] = {
      {6000, 4000, 1920, 1080, {150, 0, 1620, 1080}, "3:2 on 16:9: the height limits"},
      {4000, 6000, 1920, 1080, {600, 0, 720, 1080}, "portrait on 16:9"},
      {1536, 1024, 1280, 720, {100, 0, 1080, 720}, "3:2 on 16:9, a small screen"},
      {800, 600, 1024, 768, {112, 84, 800, 600}, "smaller than the screen: its own size"},
      {1024, 700, 1024, 768, {0, 34, 1024, 700}, "as wide as the screen: its own size"},
      {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}, "exactly the screen"},
      {3840, 2160, 1920, 1080, {0, 0, 1920, 1080}, "the screen's shape, twice its size"},
      {2000, 1000, 1024, 768, {0, 128, 1024, 512}, "wider than the screen's shape"},
      // The excess in pixels picks the width here (120 against 116), which would cut the top
      // and bottom; the ratios pick the height.
      {1400, 1140, 1280, 1024, {11, 0, 1257, 1024}, "larger excess on the side that fits better"},
      {1200, 1100, 1000, 900, {9, 0, 981, 900}, "equal excess, unequal ratios"},
      {1100, 500, 1024, 768, {0, 151, 1024, 465}, "only the width exceeds"},
      {801, 10, 800, 600, {0, 295, 800, 9}, "one column too wide: height truncated"},
      {100000, 1, 800, 600, {0, 299, 800, 1}, "a hairline keeps one row"},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(PhotoViewerBounds(c.pictureWidth, c.pictureHeight, c.screenWidth, c.screenHeight),
              c.expected)
        << c.why;
  }
}

// Over many shapes: the window lies on the screen, touches two opposite edges when the picture
// had to shrink, and keeps the picture's aspect within the truncated pixel.
TEST(PhotoViewerBounds, NeverExceedsTheScreenAndKeepsTheAspect) {
  const std::int32_t screenWidth = 1366;
  const std::int32_t screenHeight = 768;
  for (std::int32_t pictureWidth = 500; pictureWidth <= 9000; pictureWidth += 347) {
    for (std::int32_t pictureHeight = 300; pictureHeight <= 9000; pictureHeight += 311) {
      const ViewerBounds b =
          PhotoViewerBounds(pictureWidth, pictureHeight, screenWidth, screenHeight);
      SCOPED_TRACE(testing::Message() << pictureWidth << " x " << pictureHeight);
      ASSERT_GE(b.left, 0);
      ASSERT_GE(b.top, 0);
      ASSERT_LE(b.left + b.width, screenWidth);
      ASSERT_LE(b.top + b.height, screenHeight);
      if (pictureWidth <= screenWidth && pictureHeight <= screenHeight) {
        ASSERT_EQ(b.width, pictureWidth);
        ASSERT_EQ(b.height, pictureHeight);
        continue;
      }
      ASSERT_TRUE(b.width == screenWidth || b.height == screenHeight);
      // width / height against pictureWidth / pictureHeight, cross-multiplied: the truncated
      // side is off by less than one pixel.
      const std::int64_t skew = std::int64_t{b.width} * pictureHeight -
                                std::int64_t{b.height} * pictureWidth;
      ASSERT_LT(std::llabs(skew), std::max(pictureWidth, pictureHeight));
    }
  }
}

TEST(ZoomViewer, AFittedPhotoZoomsOutAboutItsCentreButNoLarger) {
  const ViewerBounds fitted = PhotoViewerBounds(6000, 4000, 1920, 1080);
  EXPECT_FALSE(ZoomViewer(fitted, fitted.width, fitted.height, 100, true, 1920, 1080))
      << "already as high as the screen";
  const auto out = ZoomViewer(fitted, fitted.width, fitted.height, 100, false, 1920, 1080);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->zoomPercent, 98);
  EXPECT_EQ(out->bounds, (ViewerBounds{166, 11, 1587, 1058}));
  const auto back = ZoomViewer(out->bounds, fitted.width, fitted.height, 98, true, 1920, 1080);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bounds, fitted);
}

}  // namespace
}  // namespace pictaro
