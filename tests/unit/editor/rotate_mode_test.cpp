/*
 * Tests of rotate mode. EnterRotateMode trims layers that have alpha to their visible pixels, and
 * LeaveRotateMode bakes a layer's angle and display size into its pixels about its middle. A
 * 45-degree slot saved after both calls keeps its middle.
 */
#include "editor/layers/rotate_mode.h"

#include <gtest/gtest.h>

#include "editor/layers/layout_layers.h"
#include "model/settings/ini_file.h"
#include "model/settings/layers_info.h"
#include "tests/unit/editor/editor_fixture.h"

namespace pictaro {
namespace {

using testing::SolidBitmap;

TEST(RotateModeTest, EnteringTrimsLayersWithAlphaInPlace) {
  LayerStack layers;
  Bitmap framed = SolidBitmap(10, 8, 0xFF);
  framed.fillAlpha(0);
  framed.alphaRow(2)[3] = 255;
  // Nonzero alpha at (3, 2) and (6, 5), even the faint 10, bounds the trim to columns 3..6 and
  // rows 2..5, 4 x 4. Left and top stay at (50, 60).
  framed.alphaRow(5)[6] = 10;
  layers.SetBitmap(layers.Add(), framed);
  layers.SetPosition(1, 50, 60);
  layers.SetBitmap(layers.Add(), SolidBitmap(10, 8, 0xFF));  // no alpha: untouched
  EnterRotateMode(layers);
  EXPECT_EQ(layers.Layer(1).bitmap.width(), 4);
  EXPECT_EQ(layers.Layer(1).bitmap.height(), 4);
  EXPECT_EQ(layers.Layer(1).left, 50);
  EXPECT_EQ(layers.Layer(1).top, 60);
  EXPECT_EQ(layers.Layer(2).bitmap.width(), 10);
}

TEST(RotateModeTest, LeavingTurnsThePixelsAboutTheMiddleAndTrims) {
  LayerStack layers;
  layers.SetBitmap(layers.Add(), SolidBitmap(50, 20, 0xFF));
  layers.SetDisplaySize(1, 100, 40);
  layers.SetPosition(1, 200, 300);  // middle at (250, 320)
  layers.SetAngle(1, 90);
  // The 100 x 40 shown size turned 90 degrees becomes 40 x 100 pixels. About the middle (250,
  // 320), that gives left 250 - 20 = 230 and top 320 - 50 = 270.
  LeaveRotateMode(layers);
  const EditorLayer& turned = layers.Layer(1);
  EXPECT_EQ(turned.angle, 0);
  EXPECT_EQ(turned.displayWidth, 0);
  EXPECT_EQ(turned.bitmap.width(), 40);
  EXPECT_EQ(turned.bitmap.height(), 100);
  EXPECT_EQ(turned.left, 230);
  EXPECT_EQ(turned.top, 270);
}

TEST(RotateModeTest, A45DegreeTurnSavesTheLargerBoundingBox) {
  testing::EditorScratch scratch;
  LayerStack layers;
  layers.ResizeCanvas(1920, 1080);
  AddPhotoSlot(layers, testing::ShippedPlaceholder());  // 200 x 150 at (0, 0)
  layers.SetPosition(1, 800, 400);
  EnterRotateMode(layers);
  layers.SetAngle(1, 45);
  LeaveRotateMode(layers);
  TLayersInfo layout(scratch.path() + "1.ini");
  SaveLayoutLayers(layers, layout, {1920, 1080});

  IniFile file(scratch.path() + "1.ini");
  // The turned 200 x 150 box spans (200 + 150) / sqrt(2) = 247.5 each way.
  const int r = file.readInteger("layer0", "r", 0);
  const int b = file.readInteger("layer0", "b", 0);
  EXPECT_NEAR(r, 247, 2);
  EXPECT_NEAR(b, 247, 2);
  // Its middle stays at (900, 475).
  EXPECT_NEAR(1920 - file.readInteger("layer0", "l", 0) + r / 2.0, 900, 1.5);
  EXPECT_NEAR(file.readInteger("layer0", "t", 0) + b / 2.0, 475, 1.5);
}

}  // namespace
}  // namespace pictaro
