// The installed frame collection (data/app/Frames): every frame of every group listed in
// "Frames/frames.ini" has a complete definition and renders around the placeholder photo as a
// framed picture: the fitted size (28 pixels more with a shadow), no hole between the frame and
// the photo, the photo itself showing in the middle.
//
// Set PICTARO_SAVE_RENDERS to a folder to get every render there as a PNG for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "model/core/bitmap.h"
#include "model/core/file_io.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/photo_frame.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/ini_file.h"

namespace pictaro {
namespace {

namespace fs = std::filesystem;

// PICTARO_SOURCE_DIR must be defined at build time; paths are joined with '/'.
const std::string kAppData = std::string(PICTARO_SOURCE_DIR) + "/data/app/";
// RendersAroundThePlaceholder fits this photo with FitSize(box, 800, 600).
const std::string kPlaceholder = kAppData + "VarPhoto.JPG";

struct ShippedFrame {
  // A key from the [frames] section of frames.ini, which is also a folder name under Frames.
  std::string group;
  std::string file;  // full path of the frame image
};

// gtest prints this for a failing parameter instead of dumping the struct's bytes.
void PrintTo(const ShippedFrame& frame, std::ostream* out) { *out << frame.file; }

std::string Lower(std::string text) {
  // Each char is cast to unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsFramePicture(const fs::path& path) {
  // The extension is lowered first, so "A.PNG" and "a.png" both count.
  const std::string ext = Lower(path.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".gif" ||
         ext == ".tif" || ext == ".tga";
}

std::vector<std::string> Groups() {
  return IniFile(kAppData + "Frames/frames.ini").keys("frames");
}

// What the frame chooser lists: the picture files directly in each group folder.
std::vector<ShippedFrame> Frames() {
  std::vector<ShippedFrame> frames;
  for (const std::string& group : Groups()) {
    const fs::path folder = kAppData + "Frames/" + group;
    // A listed group with no folder adds no frames here; the suite test reports it on its own.
    if (!fs::is_directory(folder)) continue;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && IsFramePicture(entry.path())) {
        files.push_back(entry.path().string());
      }
    }
    // directory_iterator gives no fixed order, so sorting keeps the instance names and their order
    // stable between runs.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) frames.push_back({group, file});
  }
  return frames;
}

// Keeps the trailing '/'; with no '/' at all, npos + 1 wraps to 0 and the result is empty.
std::string Folder(const std::string& file) { return file.substr(0, file.rfind('/') + 1); }

std::string TestName(const ::testing::TestParamInfo<ShippedFrame>& info) {
  std::string name = info.param.group + "_" + fs::path(info.param.file).stem().string();
  for (char& c : name) {
    // gtest parameter names accept only letters, digits and '_', so every other byte becomes '_'.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

TEST(ShippedFrameCollection, ListsGroupsThatExistAndEnoughFramesOfEveryType) {
  const std::vector<std::string> groups = Groups();
  ASSERT_GE(groups.size(), 3u);
  for (const std::string& group : groups) {
    EXPECT_TRUE(fs::is_directory(kAppData + "Frames/" + group)) << group;
  }
  const std::vector<ShippedFrame> frames = Frames();
  EXPECT_GE(frames.size(), 8u);
  // Counts frames of types 0, 1 and 2; type -1, which has no mask, is not counted.
  int withType[3] = {0, 0, 0};
  bool sharedDefinition = false;
  for (const ShippedFrame& frame : frames) {
    TPhotoFrame definition;
    definition.LoadFromFile(FrameDefinitionFile(frame.file));
    if (definition.FType >= 0 && definition.FType <= 2) ++withType[definition.FType];
    // At least one frame must resolve to a group-wide default.ini rather than a definition of its
    // own.
    if (fs::path(definition.DefinitionFile).filename() == "default.ini") sharedDefinition = true;
  }
  EXPECT_GE(withType[0], 3);
  EXPECT_GE(withType[1], 1);
  EXPECT_GE(withType[2], 1);
  EXPECT_TRUE(sharedDefinition) << "no group serves its frames with a default.ini";
}

class ShippedFrameTest : public ::testing::TestWithParam<ShippedFrame> {};

TEST_P(ShippedFrameTest, DefinitionIsComplete) {
  const ShippedFrame& frame = GetParam();
  const std::string definitionFile = FrameDefinitionFile(frame.file);
  ASSERT_TRUE(FileExists(definitionFile)) << "no definition for " << frame.file;
  TPhotoFrame definition;
  definition.LoadFromFile(definitionFile);
  EXPECT_TRUE(definition.FType >= -1 && definition.FType <= 2) << definition.FType;
  // Every type except -1 names a mask by Mark. It is read relative to the frame's folder and must
  // decode as a JPEG.
  if (definition.FType != -1) {
    ASSERT_FALSE(definition.Mark.empty());
    const std::string mask = Folder(frame.file) + definition.Mark;
    ASSERT_TRUE(FileExists(mask)) << mask;
    Bitmap bitmap;
    ASSERT_NO_THROW(LoadJpeg(mask, bitmap)) << mask;
    EXPECT_FALSE(bitmap.empty());
  }
  // Type 0 frames are drawn over the photo, so their image must have an alpha plane.
  if (definition.FType == 0) {
    Bitmap image;
    ASSERT_TRUE(LoadPictureByExtension(frame.file, image));
    EXPECT_TRUE(image.hasAlpha()) << "a frame image needs a transparent window";
  }
}

TEST_P(ShippedFrameTest, RendersAroundThePlaceholder) {
  const ShippedFrame& frame = GetParam();
  TPhotoFrame definition;
  definition.LoadFromFile(FrameDefinitionFile(frame.file));
  // A shadow is drawn only for types -1 and 0. It adds 14 pixels on each side, 28 in all.
  const bool shadow = definition.ShowShadow && (definition.FType == -1 || definition.FType == 0);
  const int margin = shadow ? 14 : 0;

  for (const auto& [boxWidth, boxHeight] : {std::pair{150, 200}, std::pair{300, 225}}) {
    SCOPED_TRACE(std::to_string(boxWidth) + " x " + std::to_string(boxHeight));
    Bitmap plain;
    // The render without a frame gives the reference size and the reference middle pixel.
    RenderFramedPhoto(kPlaceholder, kAppData, boxWidth, boxHeight, plain, false);
    const FittedSize fitted = FitSize(boxWidth, boxHeight, 800, 600);
    ASSERT_EQ(plain.width(), fitted.width);

    Bitmap dest;
    RenderFramedPhoto(kPlaceholder, frame.file, boxWidth, boxHeight, dest, true);
    if (const char* folder = std::getenv("PICTARO_SAVE_RENDERS")) {
      SavePng(std::string(folder) + "/" + frame.group + "_" + fs::path(frame.file).stem().string() +
                  "_" + std::to_string(boxWidth) + "x" + std::to_string(boxHeight) + ".png",
              dest);
    }
    // The framed render must be exactly the fitted size plus the shadow margin on both sides.
    ASSERT_EQ(dest.width(), fitted.width + 2 * margin);
    ASSERT_EQ(dest.height(), fitted.height + 2 * margin);

    // The photo's centre, shifted by the margin into dest coordinates.
    const int cx = margin + fitted.width / 2;
    const int cy = margin + fitted.height / 2;
    // The photo shows in the middle, as it does without a frame.
    EXPECT_EQ(dest.alphaAt(cx, cy), 255);
    const std::uint32_t a = dest.pixel(cx, cy);
    const std::uint32_t b = plain.pixel(fitted.width / 2, fitted.height / 2);
    // Compares blue, green and red one byte at a time and allows up to 2 of rounding difference
    // per channel.
    for (int shift = 0; shift < 24; shift += 8) {
      const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      EXPECT_LE(std::abs(difference), 2) << "the middle is not the photo";
    }

    if (definition.FType == 0) {
      // From each edge's middle to the centre: the opaque frame, then the photo, no gap.
      for (int x = margin; x <= cx; ++x) {
        ASSERT_EQ(dest.alphaAt(x, cy), 255) << "row " << cy << ", column " << x;
      }
      for (int x = cx; x < margin + fitted.width; ++x) {
        ASSERT_EQ(dest.alphaAt(x, cy), 255) << "row " << cy << ", column " << x;
      }
      for (int y = margin; y < margin + fitted.height; ++y) {
        ASSERT_EQ(dest.alphaAt(cx, y), 255) << "column " << cx << ", row " << y;
      }
    } else {
      // Mask only: the photo's corner is cut away and it grows no more transparent towards
      // its middle.
      EXPECT_LE(dest.alphaAt(0, 0), 16);
      // Tracks the highest alpha seen so far from the left edge. A drop of more than 8 below it
      // fails.
      int strongest = 0;
      for (int x = 0; x <= cx; ++x) {
        const int alpha = dest.alphaAt(x, cy);
        EXPECT_GE(alpha, strongest - 8) << "column " << x;
        strongest = std::max(strongest, alpha);
      }
    }
  }
}

// Frames() runs when the tests are registered, so the instances follow the files installed at that
// moment.
INSTANTIATE_TEST_SUITE_P(Installed, ShippedFrameTest, ::testing::ValuesIn(Frames()), TestName);

}  // namespace
}  // namespace pictaro
