// Tessaly on a window of device pixel ratio 2 (Qt scaling by 2, as on a 4K screen at 200 %): a
// slot W x H layout pixels large must cover W x H x scale device pixels, the desktop's scale, as
// the album does on the desktop, and its frame must be drawn from the desktop's rendering at
// those device pixels, not from a smaller one stretched.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "editor/error_report.h"
#include "editor/frm_main.h"
#include "editor/layer_view.h"
#include "model/imaging/framed_photo.h"
#include "model/settings/layers_info.h"
#include "tests/ui/editor/editor_ui_fixture.h"

namespace pictaro {
namespace {

ReportingApplication& App() {
  static int argc = 1;
  static char name[] = "hidpi_view_test";
  static char* argv[] = {name, nullptr};
  static auto* app = [] {
    qputenv("QT_SCALE_FACTOR", "2");  // read when the application starts
    return new ReportingApplication(argc, argv, kEditorErrorReport);
  }();
  return *app;
}

constexpr QRgb kDesktop = 0xFF404040;  // the world's desktop colour
constexpr int kLeft = 40, kTop = 30, kWidth = 200, kHeight = 150;

// The smallest rectangle holding every pixel of `within` that is not the desktop colour.
QRect DrawnArea(const QImage& shot, QRect within) {
  QRect area;
  within &= shot.rect();
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      if (shot.pixel(x, y) != kDesktop) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

// Opaque pixels of `rendering` that `shot` does not show exactly, the rendering's top-left at
// `at`.
int Differences(const QImage& shot, const Bitmap& rendering, QPoint at) {
  int differences = 0;
  for (int y = 0; y < rendering.height(); ++y) {
    for (int x = 0; x < rendering.width(); ++x) {
      if (rendering.alphaAt(x, y) != 255) continue;
      const std::uint32_t bgr = rendering.pixel(x, y);
      const QRgb expected = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, bgr >> 16);
      if (shot.pixel(at.x() + x, at.y() + y) != expected) ++differences;
    }
  }
  return differences;
}

class HiDpiViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    TLayersInfo layout(world.layout(3));
    layout.SetLayersCount(1);
    layout.WriteLayer(0, {1920 - kLeft, kTop, kWidth, kHeight}, "Frames/Wood/oak.png");
  }
  testing::EditorWorld world;
};

TEST_F(HiDpiViewTest, SlotCoversItsLayoutSizeTimesTheDesktopsScaleDrawnSharp) {
  // The desktop's scale from Xft.dpi may differ from Qt's ratio (QT_SCALE_FACTOR alone scales
  // Qt, not the desktop): the desktop's scale decides.
  for (const double scale : {2.0, 1.0}) {
    SCOPED_TRACE(scale);
    EditorSetup setup = world.Setup();
    setup.scale = scale;
    {
      TFrmMain window(setup);
      LayerView& view = window.View();
      window.resize(1000, 800);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      ASSERT_EQ(window.devicePixelRatioF(), 2.0);
      view.Model().Select(0);  // no selection outline around the slot
      QApplication::processEvents();
      const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QPoint corner = view.mapFromScene(QPointF(kLeft, kTop)) * 2;

      const int deviceWidth = static_cast<int>(kWidth * scale);
      const int deviceHeight = static_cast<int>(kHeight * scale);
      // Looked for where a slot twice too large would still lie on the desktop's picture.
      const QRect within(QPoint(0, 0), corner + QPoint(4 * kWidth + 10, 4 * kHeight + 10));
      EXPECT_EQ(DrawnArea(shot, within), QRect(corner, QSize(deviceWidth, deviceHeight)));
      Bitmap rendering;
      RenderFramedPhoto(world.program() + "VarPhoto.JPG", world.program() + "Frames/Wood/oak.png",
                        deviceWidth, deviceHeight, rendering, false, scale);
      ASSERT_EQ(rendering.width(), deviceWidth);
      EXPECT_EQ(Differences(shot, rendering, corner), 0);
    }
    // Closing saves the layout as it was read, whatever the scale it was shown at.
    const LayoutSlot saved = TLayersInfo(world.layout(3)).Slot(0);
    EXPECT_EQ(saved.Box(1920).left, kLeft);
    EXPECT_EQ(saved.r, kWidth);
    EXPECT_EQ(saved.b, kHeight);
  }
}

}  // namespace
}  // namespace pictaro
