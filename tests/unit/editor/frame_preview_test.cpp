/*
 * Checks how the frame preview is built from a placeholder photo plus a frame image with its ini
 * definition and mask, for each frame type. The tests cover which layers appear, what size the
 * canvas takes, how a portrait frame is turned, and how flattening merges photo, mask and frame
 * into one layer. Each test starts from BuildInitialPreview on the shipped 800 x 600 placeholder.
 * The last two tests check FrameNameForSlot and ApplyPreviewToSlot, which carry the result back
 * into an editor slot.
 */
#include "editor/layers/frame_preview.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "tests/unit/editor/editor_fixture.h"

namespace pictaro {
namespace {

using testing::SolidBitmap;

class FramePreviewTest : public ::testing::Test {
 protected:
  // Every test begins from the two-layer preview: a transparent canvas and the placeholder photo.
  void SetUp() override { BuildInitialPreview(preview, testing::ShippedPlaceholder()); }
  LayerStack preview;
  TPhotoFrame frame;
  testing::EditorScratch scratch;
};

TEST_F(FramePreviewTest, TheInitialPreviewCentresThePlaceholderOnATransparentCanvas) {
  ASSERT_EQ(preview.Count(), 2);
  EXPECT_EQ(preview.Layer(0).bitmap.width(), 640);
  EXPECT_EQ(preview.Layer(0).bitmap.alphaAt(320, 320), 0);
  const EditorLayer& photo = preview.Layer(1);
  // 800 x 600 shrunk by 0.8 to fit the 640-wide canvas gives 640 x 480.
  EXPECT_EQ(photo.EffectiveWidth(), 640);
  EXPECT_EQ(photo.EffectiveHeight(), 480);
  EXPECT_EQ(photo.left, 0);
  EXPECT_EQ(photo.top, 80);
}

TEST_F(FramePreviewTest, LayersFollowTheFrameType) {
  struct Case { int ftype; int count; int canvasWidth; int canvasHeight; };
  // Canvases for types 0 and 2 take the photo's 800 x 600, while type 1 takes the 700 x 500 frame;
  // type 2 adds one layer fewer. The same frame and preview are reused, so each case starts from
  // the previous case's layers.
  for (const Case& c : {Case{0, 4, 800, 600}, Case{1, 4, 700, 500}, Case{2, 3, 800, 600}}) {
    const std::string image = testing::MakeFrameFixture(
        scratch.path(), "type" + std::to_string(c.ftype), c.ftype, 700, 500, 700, 500);
    ShowFrame(preview, frame, image);
    EXPECT_EQ(frame.FrameImage, image);
    ASSERT_EQ(preview.Count(), c.count) << c.ftype;
    // In every type layer 2 is the mask, and it stays hidden in the preview.
    EXPECT_TRUE(preview.Layer(2).isMask);
    EXPECT_FALSE(preview.Layer(2).visible);
    EXPECT_EQ(preview.Layer(0).bitmap.width(), c.canvasWidth) << c.ftype;
    EXPECT_EQ(preview.Layer(0).bitmap.height(), c.canvasHeight) << c.ftype;
  }
  // Types 0 and 2 showed the photo at its own size at the origin; type 1 keeps that.
  EXPECT_EQ(preview.Layer(1).left, 0);
  EXPECT_EQ(preview.Layer(1).EffectiveWidth(), 800);
}

TEST_F(FramePreviewTest, AFrameWithoutTypeShowsThePlaceholderAlone) {
  // With no ini beside the PNG, ShowFrame sets FType to -1 and the preview keeps only its starting
  // two layers.
  const std::string image = testing::WriteSolidPng(scratch.path() + "plain.png", 40, 30, 0xFF);
  ShowFrame(preview, frame, image);
  EXPECT_EQ(frame.FType, -1);
  EXPECT_EQ(preview.Count(), 2);
}

TEST_F(FramePreviewTest, APortraitType0FrameIsTurnedToTheLandscapePhoto) {
  const std::string folder = scratch.path();
  Bitmap portrait = SolidBitmap(30, 60, 0xFFFFFF);
  // 0x0000FF is red in this colour order, so the turned frame's red side shows where the top row
  // went.
  for (int x = 0; x < 30; ++x) portrait.setPixel(x, 0, 0x0000FF);  // red top row
  SavePng(folder + "tall.png", portrait);
  // The mask is a copy of the placeholder JPEG; here it only has to exist.
  std::filesystem::copy_file(testing::ShippedPlaceholder(), folder + "mask.jpg");
  WriteFileAtomically(folder + "tall.ini", "[frame]\nftype=0\nmark=mask.jpg\n");
  ShowFrame(preview, frame, folder + "tall.png");
  ASSERT_EQ(preview.Count(), 4);
  const Bitmap& image = preview.Layer(3).bitmap;
  // The 30 x 60 frame is turned to 60 x 30 and then stretched to the photo's 800 x 600.
  EXPECT_EQ(image.width(), 800);
  EXPECT_EQ(image.height(), 600);
  // A quarter turn clockwise brings the top row to the right edge.
  EXPECT_EQ(image.pixel(799, 300) & 0xFF, 0xFFu);
  EXPECT_EQ(image.pixel(0, 300), 0xFFFFFFu);
}

TEST_F(FramePreviewTest, AMissingMaskFailsAndKeepsTheLayersAddedSoFar) {
  testing::WriteSolidPng(scratch.path() + "f.png", 40, 30, 0xFF);
  WriteFileAtomically(scratch.path() + "f.ini", "[frame]\nftype=2\nmark=gone.jpg\n");
  EXPECT_THROW(ShowFrame(preview, frame, scratch.path() + "f.png"), FileError);
  // The count is the two starting layers plus the one added before the mask was read; the failure
  // does not roll that layer back.
  EXPECT_EQ(preview.Count(), 3);
}

TEST_F(FramePreviewTest, FlatteningAType0FrameCutsThePhotoAndLaysTheFrameOver) {
  ShowFrame(preview, frame, testing::MakeFrameFixture(scratch.path(), "f", 0, 400, 300, 400, 300));
  // Flattening reads the type that ShowFrame stored in frame.
  FlattenPreview(preview, frame.FType);
  ASSERT_EQ(preview.Count(), 2);
  const Bitmap& flat = preview.Layer(1).bitmap;
  EXPECT_EQ(flat.width(), 800);
  EXPECT_EQ(flat.height(), 600);
  EXPECT_EQ(flat.pixel(400, 2), 0x0000FFu);  // the frame's red border, stretched
  EXPECT_EQ(flat.alphaAt(400, 2), 255);
  EXPECT_EQ(flat.alphaAt(100, 100), 0);      // outside the mask's ellipse, inside the border
  EXPECT_EQ(flat.alphaAt(400, 300), 255);    // the photo in the middle
}

TEST_F(FramePreviewTest, FlatteningAType2FrameCutsThePhotoByItsMaskOnly) {
  ShowFrame(preview, frame, testing::MakeFrameFixture(scratch.path(), "f", 2, 400, 300, 400, 300));
  FlattenPreview(preview, frame.FType);
  ASSERT_EQ(preview.Count(), 2);
  const Bitmap& flat = preview.Layer(1).bitmap;
  EXPECT_EQ(flat.width(), 800);
  // The corner lies outside the mask's ellipse, so the photo is cut away there.
  EXPECT_EQ(flat.alphaAt(0, 0), 0);
  EXPECT_EQ(flat.alphaAt(400, 300), 255);
  EXPECT_NE(flat.pixel(400, 2), 0x0000FFu);  // no frame image over it
}

TEST_F(FramePreviewTest, FlatteningAType1FrameMovesTheMaskUnderThePhoto) {
  // A portrait placeholder stands 480 wide at left 80 on the 640 canvas.
  const std::string tall = scratch.path() + "tall.png";
  SavePng(tall, SolidBitmap(300, 400, 0x00FF00));
  // Rebuilds the preview from the portrait picture in place of the placeholder.
  BuildInitialPreview(preview, tall);
  ASSERT_EQ(preview.Layer(1).left, 80);
  ShowFrame(preview, frame, testing::MakeFrameFixture(scratch.path(), "f", 1, 640, 640, 640, 640));
  FlattenPreview(preview, frame.FType);
  ASSERT_EQ(preview.Count(), 2);
  const Bitmap& flat = preview.Layer(1).bitmap;
  EXPECT_EQ(flat.width(), 640);
  EXPECT_EQ(flat.height(), 640);
  EXPECT_EQ(flat.pixel(320, 320), 0x00FF00u);
  EXPECT_EQ(flat.alphaAt(320, 320), 255);
  // The mask lies where it lay on the canvas, not shifted by the photo's left.
  EXPECT_EQ(flat.alphaAt(82, 150), 255);
  EXPECT_EQ(flat.alphaAt(85, 40), 0);
  // The frame's red border lies over the flattened photo.
  EXPECT_EQ(flat.pixel(320, 2), 0x0000FFu);
}

TEST(FrameNameForSlotTest, KeepsThePartFromFramesOn) {
  // The part from 'frames' on becomes relative, spelled 'Frames'; a path outside the base folder
  // stays whole, and an empty path stays empty.
  EXPECT_EQ(FrameNameForSlot("/opt/App/frames/Wood/oak.png", "/opt/App/"), "Frames/Wood/oak.png");
  EXPECT_EQ(FrameNameForSlot("/other/Wood/oak.png", "/opt/App/"), "/other/Wood/oak.png");
  EXPECT_EQ(FrameNameForSlot("", "/opt/App/"), "");
}

TEST(ApplyPreviewToSlotTest, KeepsTheSlotsLongerSideAndTakesThePicturesProportions) {
  struct Case { int sw, sh, pw, ph, w, h; };
  // In each case the result's shorter side takes the slot's longer side, and the other side
  // follows the picture's ratio: a 150 x 200 slot with a 600 x 300 picture becomes 400 x 200.
  for (const Case c : {Case{200, 150, 800, 800, 200, 200}, Case{150, 200, 600, 300, 400, 200},
                       Case{100, 100, 300, 200, 150, 100}}) {
    LayerStack editor, preview;
    const int slot = editor.Add();
    editor.SetPosition(slot, 33, 44);
    editor.SetDisplaySize(slot, c.sw, c.sh);
    preview.SetBitmap(preview.Add(), SolidBitmap(c.pw, c.ph, 0xFF));
    ApplyPreviewToSlot(editor, preview, "Frames/A/b.png");
    const EditorLayer& result = editor.Layer(slot);
    EXPECT_EQ(result.EffectiveWidth(), c.w);
    EXPECT_EQ(result.EffectiveHeight(), c.h);
    // The bitmap keeps the picture's full pixels; only the shown size changes.
    EXPECT_EQ(result.bitmap.width(), c.pw);
    EXPECT_EQ(result.left, 33);
    EXPECT_EQ(result.name, "Frames/A/b.png");
  }
}

}  // namespace
}  // namespace pictaro
