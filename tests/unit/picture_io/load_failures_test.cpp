// Files that cannot be loaded: missing, empty, damaged, truncated, or claiming too many pixels.
// Every decoder family must throw FileError naming the path and leave the bitmap as it was.
#include <gtest/gtest.h>

#include <string>

#include "model/core/error.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"
#include "picture_fixtures.h"

namespace pictaro {
namespace {

using test::RunTool;
using test::TempFolder;

// A bitmap with recognisable content, to see that a failed load leaves it alone.
Bitmap Marked() {
  Bitmap bitmap(3, 2);
  bitmap.setPixel(2, 1, 0x123456);
  bitmap.fillAlpha(99);
  return bitmap;
}

void ExpectUntouched(const Bitmap& bitmap) {
  EXPECT_EQ(bitmap.width(), 3);
  EXPECT_EQ(bitmap.height(), 2);
  EXPECT_EQ(bitmap.pixel(2, 1), 0x123456u);
  EXPECT_EQ(bitmap.alphaAt(2, 1), 99);
}

// Loads `path` by extension, expecting a FileError whose message names the path and holds
// `reason`; returns the message.
std::string ExpectLoadFailure(const std::string& path, const std::string& reason = "") {
  Bitmap bitmap = Marked();
  std::string message;
  try {
    LoadPictureByExtension(path, bitmap);
    ADD_FAILURE() << "no error for " << path;
  } catch (const FileError& error) {
    message = error.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
  }
  ExpectUntouched(bitmap);
  return message;
}

// One row for every extension the loader knows.
const char* const kExtensions[] = {".tif", ".tiff", ".gif", ".jpg", ".jpeg", ".jpe", ".pcx",
                                   ".bmp", ".png",  ".dcm", ".wmf", ".emf",  ".tga", ".pxm",
                                   ".wbmp", ".jp2", ".j2k", ".dcx", ".crw",  ".psd",
                                   ".jfif", ".webp", ".heic", ".heif", ".avif", ".jxl", ".svg",
                                   ".svgz"};

std::string ParamName(const ::testing::TestParamInfo<const char*>& info) {
  return std::string(info.param + 1);
}

class FailureByExtensionTest : public ::testing::TestWithParam<const char*> {
 protected:
  TempFolder folder_;
  std::string path_ = folder_.file(std::string("picture") + GetParam());
};

TEST_P(FailureByExtensionTest, MissingFile) { ExpectLoadFailure(path_); }

TEST_P(FailureByExtensionTest, EmptyFile) {
  test::WriteBytes(path_, "");
  ExpectLoadFailure(path_);
}

TEST_P(FailureByExtensionTest, TextFile) {
  test::WriteBytes(path_, std::string(200, 'x') + "\nthis is no picture at all\n");
  ExpectLoadFailure(path_);
}

INSTANTIATE_TEST_SUITE_P(EveryExtension, FailureByExtensionTest, ::testing::ValuesIn(kExtensions),
                         ParamName);

// A real file of each decoder family cut in half.
class TruncatedFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TruncatedFileTest, IsRefused) {
  TempFolder folder;
  const std::string path = folder.file(std::string("picture") + GetParam());
  RunTool("convert -size 120x90 plasma:red-blue -seed 1 '" + path + "'");
  const std::string bytes = test::ReadBytes(path);
  test::WriteBytes(path, bytes.substr(0, bytes.size() / 2));
  ExpectLoadFailure(path);
}

const char* const kTruncatable[] = {".jpg", ".png", ".tif", ".gif", ".bmp", ".pcx", ".tga",
                                    ".psd", ".jp2", ".j2k", ".webp", ".heic", ".avif"};

INSTANTIATE_TEST_SUITE_P(DecoderFamilies, TruncatedFileTest, ::testing::ValuesIn(kTruncatable),
                         ParamName);

TEST(LoadFailureTest, JpegXlCutShortIsRefused) {
  TempFolder folder;
  const std::string png = folder.file("picture.png");
  const std::string path = folder.file("picture.jxl");
  RunTool("convert -size 120x90 plasma:red-blue -seed 1 '" + png + "'");
  RunTool("cjxl '" + png + "' '" + path + "'");
  const std::string bytes = test::ReadBytes(path);
  test::WriteBytes(path, bytes.substr(0, bytes.size() / 2));
  ExpectLoadFailure(path);
}

TEST(LoadFailureTest, SvgCutShortOrWithoutSizeIsRefused) {
  TempFolder folder;
  const std::string path = folder.file("picture.svg");
  const std::string whole =
      "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
      "<rect width='40' height='30' fill='red'/><circle cx='20' cy='15' r='9' fill='blue'/></svg>";
  test::WriteBytes(path, whole.substr(0, whole.size() / 2));
  ExpectLoadFailure(path);
  test::WriteBytes(path, "<svg xmlns='http://www.w3.org/2000/svg'><rect width='4' height='3'/></svg>");
  ExpectLoadFailure(path, "size");
  test::WriteBytes(path, "<svg xmlns='http://www.w3.org/2000/svg' width='400000' height='400000'/>");
  ExpectLoadFailure(path);
}

TEST(LoadFailureTest, ProgressiveJpegCutShortIsRefused) {
  TempFolder folder;
  const std::string path = folder.file("photo.jpg");
  RunTool("convert -size 120x90 plasma: -interlace JPEG '" + path + "'");
  const std::string bytes = test::ReadBytes(path);
  test::WriteBytes(path, bytes.substr(0, bytes.size() * 3 / 4));
  ExpectLoadFailure(path);
  Bitmap bitmap = Marked();
  EXPECT_THROW(LoadJpegNearest(path, 10, 10, bitmap), FileError);
  ExpectUntouched(bitmap);
}

TEST(LoadFailureTest, JpegWhoseDataEndsEarlyIsRefusedAlsoBySampling) {
  TempFolder folder;
  const std::string path = folder.file("photo.jpg");
  RunTool("convert -size 200x160 plasma: -seed 3 '" + path + "'");
  const std::string bytes = test::ReadBytes(path);
  test::WriteBytes(path, bytes.substr(0, bytes.size() - bytes.size() / 10));
  Bitmap bitmap = Marked();
  EXPECT_THROW(LoadJpeg(path, bitmap), FileError);
  // The rows the sample takes come before the cut; the cut must still be noticed.
  EXPECT_THROW(LoadJpegNearest(path, 4, 4, bitmap), FileError);
  ExpectUntouched(bitmap);
}

TEST(LoadFailureTest, PortableAnymapNeedsItsMagicBytes) {
  TempFolder folder;
  const std::string path = folder.file("picture.pxm");
  RunTool("convert -size 8x8 xc:red bmp:'" + path + "'");
  ExpectLoadFailure(path, "\"P1\" to \"P7\"");
}

// A chunk before the pixels whose length claims far more than the file holds: libpng would take
// memory of that length before finding out (587 MB for a file of 266 bytes, found by fuzzing).
TEST(LoadFailureTest, PngChunkClaimingMoreThanTheFileHoldsIsRefused) {
  TempFolder folder;
  const std::string made = folder.file("made.png");
  RunTool("convert -size 4x3 xc:red PNG24:'" + made + "'");
  const std::string bytes = test::ReadBytes(made);
  // A text chunk right after IHDR (8 + 25 bytes) claiming 0x23002576 bytes of text.
  const std::string chunk = std::string("\x23\x00\x25\x76tEXtComment", 15);
  const std::string path = folder.file("huge text.png");
  test::WriteBytes(path, bytes.substr(0, 33) + chunk + bytes.substr(33));
  ExpectLoadFailure(path, "a chunk claims more bytes than the file holds");
}

TEST(LoadFailureTest, EnhancedMetafileHasNoDecoder) {
  TempFolder folder;
  const std::string path = folder.file("drawing.emf");
  test::WriteBytes(path, std::string("\x01\x00\x00\x00", 4) + std::string(100, '\0'));
  ExpectLoadFailure(path, "Cannot decode");
}

TEST(LoadFailureTest, MissingFileNamesThePathForEveryEntryPoint) {
  const std::string path = "/nonexistent-folder/photo.jpg";
  Bitmap bitmap = Marked();
  EXPECT_THROW(LoadJpeg(path, bitmap), FileError);
  EXPECT_THROW(LoadJpegNearest(path, 5, 5, bitmap), FileError);
  EXPECT_THROW(ReadJpegSize(path), FileError);
  ExpectUntouched(bitmap);
  ExpectLoadFailure(path, "No such file");
}

}  // namespace
}  // namespace pictaro
