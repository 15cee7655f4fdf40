// Every picture extension with a real file made by a tool: size, a known colour on each half,
// and the alpha plane where the format carries one.
#include <gtest/gtest.h>

#include <string>

#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "picture_fixtures.h"

namespace pictaro {
namespace {

using test::RunTool;
using test::TempFolder;

// Colours are compared as these words, so red sits in the low byte and blue in the third.
constexpr std::uint32_t kRed = 0x0000FF;  // 0x00BBGGRR
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The 64 x 48 test picture: left half one colour, right half another.
const std::string kRedBlue = "-size 32x48 xc:red -size 32x48 xc:blue +append";
// For formats that keep only grey or one bit per pixel: wbmp, pgm, pbm and 16-bit grey PNG.
const std::string kBlackWhite = "-size 32x48 xc:black -size 32x48 xc:white +append";
// xc:none makes the right half fully transparent, for the rows marked kClear.
const std::string kRedClear = "-size 32x48 xc:red -size 32x48 xc:none +append";

// With kOpaque the hasAlpha check is skipped, since the loader may report a plane; the alpha
// values must still read 255.
enum class Alpha {
  kNone,            // no alpha plane
  kRightHalfClear,  // alpha 255 on the left half, 0 on the right half
  kOpaque,          // opaque on both halves, with or without an alpha plane
};

// Chooses how MakeFile writes the file; only kConvert and kCjxl use the row's target pattern.
enum class Maker { kConvert, kDicom, kMetafile, kSvg, kCjxl };

// The test picture as a drawing, passed through rsvg-convert's SVG writer.
const std::string kRedBlueSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='48'>"
    "<rect width='32' height='48' fill='red'/><rect x='32' width='32' height='48' fill='blue'/></svg>";
// Only the left rectangle is drawn, so the right half of the 64-wide page stays transparent.
const std::string kRedClearSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='48'>"
    "<rect width='32' height='48' fill='red'/></svg>";

struct FormatCase {
  const char* name;      // the test's name
  const char* file;      // file name; its extension picks the decoder
  Maker maker;
  // A std::string because the multi-frame rows append a second frame to kRedBlue.
  std::string picture;   // convert's arguments making the picture
  // Empty in the DICOM, metafile and SVG rows, whose makers ignore it.
  const char* target;    // convert's output, "%s" standing for the file's path
  std::uint32_t left;    // expected colour of the left half
  std::uint32_t right;   // of the right half, ignored when the right half is transparent
  int tolerance;         // per channel, for lossy formats
  // Defaulted so most rows can end at the tolerance.
  Alpha alpha = Alpha::kNone;
};

// Replaces the first "%s" with the quoted path; every pattern handed in must hold "%s", or find
// gives npos and replace throws std::out_of_range.
std::string Target(const char* pattern, const std::string& path) {
  std::string target = pattern;
  return target.replace(target.find("%s"), 2, "'" + path + "'");
}

// folder is passed so a maker can write an intermediate file beside the tested one.
void MakeFile(const FormatCase& c, const TempFolder& folder, const std::string& path) {
  switch (c.maker) {
    case Maker::kConvert:
      RunTool("convert " + c.picture + " " + Target(c.target, path));
      return;
    case Maker::kDicom: {
      // DICOM is made by wrapping a JPEG with img2dcm, which is why its row allows a lossy
      // tolerance.
      const std::string jpeg = folder.file("for_dicom.jpg");
      RunTool("convert " + c.picture + " -quality 95 '" + jpeg + "'");
      RunTool("img2dcm '" + jpeg + "' '" + path + "'");
      return;
    }
    case Maker::kMetafile:
      // The metafile bytes come from the fixtures; the row's picture and target are unused.
      test::WriteBytes(path, test::RedBlueMetafile());
      return;
    case Maker::kCjxl: {  // the picture made by convert, encoded by libjxl's own encoder
      const std::string png = folder.file("for_jxl.png");
      RunTool("convert " + c.picture + " '" + png + "'");
      // The target supplies cjxl's distance after the path: -d 0 for the lossless rows with
      // tolerance 0, -d 1 for the lossy row with 16.
      RunTool("cjxl '" + png + "' " + Target(c.target, path));
      return;
    }
    case Maker::kSvg: {
      // A name of its own, so the source drawing cannot clash with the written "drawing.svg".
      const std::string drawing = folder.file("hand_written.svg");
      test::WriteBytes(drawing, c.picture);
      // For "drawing.svgz" rsvg-convert writes "drawing.svg"; gzip replaces it with the compressed
      // file, and -n keeps the original name and time out of the header.
      const bool compressed = path.ends_with('z');  // gzip then makes "x.svgz" of "x.svg"
      const std::string written = compressed ? path.substr(0, path.size() - 1) : path;
      RunTool("rsvg-convert -f svg '" + drawing + "' -o '" + written + "'");
      if (compressed) RunTool("gzip -n -S z '" + written + "'");
      return;
    }
  }
}

// Makes gtest print the file and case name instead of the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.file << " (" << c.name << ")"; }

class LoadByExtensionTest : public ::testing::TestWithParam<FormatCase> {};

// Pixel (10, 20) lies in the left half (x below 32), pixel (50, 30) in the right.
TEST_P(LoadByExtensionTest, DecodesSizeColoursAndAlpha) {
  const FormatCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.file(c.file);
  MakeFile(c, folder, path);

  Bitmap bitmap;
  // ASSERT so no later check reads an empty bitmap.
  ASSERT_TRUE(LoadPictureByExtension(path, bitmap));
  EXPECT_EQ(bitmap.width(), 64);
  EXPECT_EQ(bitmap.height(), 48);
  EXPECT_EQ(bitmap.format(), PixelFormat::kColour24);
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(10, 20), c.left, c.tolerance)
      << std::hex << bitmap.pixel(10, 20);
  // For kNone and kRightHalfClear the plane must be present exactly when the right half is clear.
  if (c.alpha != Alpha::kOpaque) {
    EXPECT_EQ(bitmap.hasAlpha(), c.alpha == Alpha::kRightHalfClear);
  }
  // Checked even for kNone rows, so alphaAt must report 255 when there is no plane.
  EXPECT_EQ(bitmap.alphaAt(10, 20), 255);
  if (c.alpha == Alpha::kRightHalfClear) {
    EXPECT_EQ(bitmap.alphaAt(50, 30), 0);
  } else {
    EXPECT_EQ(bitmap.alphaAt(50, 30), 255);
    EXPECT_PRED3(test::ColoursNear, bitmap.pixel(50, 30), c.right, c.tolerance)
        << std::hex << bitmap.pixel(50, 30);
  }
}

constexpr Alpha kClear = Alpha::kRightHalfClear;

// The jpe, heif and jfif rows name the encoder with a prefix such as "jpg:"; the pxm rows write
// ppm, pgm, pbm and pam under one extension, so the loader must tell them apart by content; the
// multi-frame rows expect only the first 64 x 48 frame back.
const FormatCase kCases[] = {
    {"jpg", "photo.jpg", Maker::kConvert, kRedBlue, "-quality 95 %s", kRed, kBlue, 6},
    {"jpeg", "photo.jpeg", Maker::kConvert, kRedBlue, "-quality 95 %s", kRed, kBlue, 6},
    {"jpe", "photo.jpe", Maker::kConvert, kRedBlue, "-quality 95 jpg:%s", kRed, kBlue, 6},
    {"JPG_upper_case", "PHOTO.JPG", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 12},
    {"png", "photo.png", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 0},
    {"png_alpha", "photo.png", Maker::kConvert, kRedClear, "%s", kRed, 0, 0, kClear},
    {"png_palette_trns", "photo.png", Maker::kConvert, kRedClear, "png8:%s", kRed, 0, 0, kClear},
    {"png_grey_16bit", "photo.png", Maker::kConvert, kBlackWhite, "-depth 16 -type Grayscale %s",
     kBlack, kWhite, 0},
    {"tif", "photo.tif", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 0},
    {"tif_alpha", "photo.tif", Maker::kConvert, kRedClear, "%s", kRed, 0, 0, kClear},
    {"tiff_multi_frame", "photo.tiff", Maker::kConvert, kRedBlue + " -size 10x10 xc:green",
     "%s", kRed, kBlue, 0},
    {"gif", "photo.gif", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 0},
    {"gif_transparency", "photo.gif", Maker::kConvert, kRedClear, "%s", kRed, 0, 0, kClear},
    {"gif_animated", "photo.gif", Maker::kConvert, kRedBlue + " -size 64x48 xc:green",
     "%s", kRed, kBlue, 0},
    {"pcx", "photo.pcx", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 0},
    {"dcx", "photo.dcx", Maker::kConvert, kRedBlue + " -size 64x48 xc:green", "%s", kRed,
     kBlue, 0},
    {"bmp", "photo.bmp", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 0},
    {"tga", "photo.tga", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 0},
    {"tga_alpha", "photo.tga", Maker::kConvert, kRedClear, "%s", kRed, 0, 0, kClear},
    {"wbmp", "photo.wbmp", Maker::kConvert, kBlackWhite, "%s", kBlack, kWhite, 0},
    {"psd", "photo.psd", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 0},
    {"psd_alpha", "photo.psd", Maker::kConvert, kRedClear, "%s", kRed, 0, 0, kClear},
    {"jp2", "photo.jp2", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 6},
    {"j2k", "photo.j2k", Maker::kConvert, kRedBlue, "%s", kRed, kBlue, 6},
    {"pxm_ppm_binary", "photo.pxm", Maker::kConvert, kRedBlue, "ppm:%s", kRed, kBlue, 0},
    {"pxm_ppm_plain", "photo.pxm", Maker::kConvert, kRedBlue, "-compress none ppm:%s", kRed,
     kBlue, 0},
    {"pxm_pgm", "photo.pxm", Maker::kConvert, kBlackWhite, "pgm:%s", kBlack, kWhite, 0},
    {"pxm_pbm_plain", "photo.pxm", Maker::kConvert, kBlackWhite, "-compress none pbm:%s", kBlack,
     kWhite, 0},
    {"pxm_pam", "photo.pxm", Maker::kConvert, kRedBlue, "pam:%s", kRed, kBlue, 0},
    {"dcm", "photo.dcm", Maker::kDicom, kRedBlue, "", kRed, kBlue, 12},
    // ImageMagick renders metafiles with an alpha plane; where the drawing covers it is opaque.
    {"wmf", "photo.wmf", Maker::kMetafile, "", "", kRed, kBlue, 0, Alpha::kOpaque},
    {"jfif", "photo.jfif", Maker::kConvert, kRedBlue, "-quality 95 jpg:%s", kRed, kBlue, 6},
    {"webp", "photo.webp", Maker::kConvert, kRedBlue, "-quality 95 %s", kRed, kBlue, 12},
    {"webp_lossless_alpha", "photo.webp", Maker::kConvert, kRedClear,
     "-define webp:lossless=true %s", kRed, 0, 0, kClear},
    {"heic", "photo.heic", Maker::kConvert, kRedBlue, "-quality 95 %s", kRed, kBlue, 16},
    {"heif", "photo.heif", Maker::kConvert, kRedBlue, "-quality 95 heic:%s", kRed, kBlue, 16},
    {"avif", "photo.avif", Maker::kConvert, kRedBlue, "-quality 95 %s", kRed, kBlue, 16},
    {"jxl_lossless", "photo.jxl", Maker::kCjxl, kRedBlue, "%s -d 0", kRed, kBlue, 0},
    {"jxl_lossy", "photo.jxl", Maker::kCjxl, kRedBlue, "%s -d 1", kRed, kBlue, 16},
    {"jxl_alpha", "photo.jxl", Maker::kCjxl, kRedClear, "%s -d 0", kRed, 0, 0, kClear},
    {"svg", "drawing.svg", Maker::kSvg, kRedBlueSvg, "", kRed, kBlue, 0, Alpha::kOpaque},
    {"svg_transparent", "drawing.svg", Maker::kSvg, kRedClearSvg, "", kRed, 0, 0, kClear},
    {"svgz", "drawing.svgz", Maker::kSvg, kRedBlueSvg, "", kRed, kBlue, 0, Alpha::kOpaque},
};

INSTANTIATE_TEST_SUITE_P(EveryExtension, LoadByExtensionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Returns false for an unknown last extension without opening the file: "missing.doc" does not
// exist yet throws nothing, and "notes.txt" holds a real PNG yet stays unread.
TEST(LoadByExtensionTest, UnknownExtensionLoadsNothingAndLeavesTheBitmap) {
  TempFolder folder;
  const std::string path = folder.file("notes.txt");
  RunTool("convert " + kRedBlue + " png:'" + path + "'");
  Bitmap bitmap(3, 2);
  bitmap.setPixel(1, 1, 0x123456);
  for (const char* name : {"notes.txt", "photo", "photo.jp", "photo.jpg.bak", "missing.doc"}) {
    EXPECT_FALSE(LoadPictureByExtension(folder.file(name), bitmap)) << name;
  }
  // The earlier 3 x 2 content, including the set pixel and the absent plane, survives every
  // refusal.
  EXPECT_EQ(bitmap.width(), 3);
  EXPECT_EQ(bitmap.pixel(1, 1), 0x123456u);
  EXPECT_FALSE(bitmap.hasAlpha());
}

// A desktop may name a picture of one format with another format's extension.
TEST(LoadByContentTest, TheBytesChooseTheDecoderWhateverTheName) {
  TempFolder folder;
  const std::string svg = folder.file("drawing.svg");
  test::WriteBytes(svg, kRedBlueSvg);
  struct Case {
    const char* name;
    std::string make;  // a command writing the file, "%s" standing for its path
  };
  // Each file carries the wrong extension for its bytes, except the last; tolerance 16 covers the
  // lossy encoders.
  const Case cases[] = {
      {"webp_named.jpg", "convert " + kRedBlue + " -quality 95 webp:%s"},
      {"png_named.webp", "convert " + kRedBlue + " png:%s"},
      {"avif_named.png", "convert " + kRedBlue + " -quality 95 avif:%s"},
      {"heic_named.bmp", "convert " + kRedBlue + " -quality 95 heic:%s"},
      {"jpeg_named.svg", "convert " + kRedBlue + " -quality 95 jpg:%s"},
      {"svg_named.png", "cp '" + svg + "' %s"},
      {"jxl_named.jpg", "convert " + kRedBlue + " '" + folder.file("for_jxl.png") + "' && cjxl '" +
                            folder.file("for_jxl.png") + "' %s -d 0"},
      {"plain_png.png", "convert " + kRedBlue + " %s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file(c.name);
    std::string command = c.make;
    // rfind targets the last "%s"; each command holds exactly one.
    command.replace(command.rfind("%s"), 2, "'" + path + "'");
    RunTool(command);
    Bitmap bitmap;
    ASSERT_TRUE(LoadPictureByContent(path, bitmap));
    EXPECT_EQ(bitmap.width(), 64);
    EXPECT_PRED3(test::ColoursNear, bitmap.pixel(10, 20), kRed, 16);
    EXPECT_PRED3(test::ColoursNear, bitmap.pixel(50, 30), kBlue, 16);
  }
  Bitmap bitmap;
  // A missing file throws, while a readable file that is no picture returns false.
  EXPECT_THROW(LoadPictureByContent(folder.file("missing.png"), bitmap), FileError);
  test::WriteBytes(folder.file("notes.txt"), "no picture");
  EXPECT_FALSE(LoadPictureByContent(folder.file("notes.txt"), bitmap));
}

TEST(LoadByExtensionTest, ReplacesEarlierContentAndAlpha) {
  TempFolder folder;
  const std::string path = folder.file("photo.bmp");
  RunTool("convert " + kRedBlue + " '" + path + "'");
  // A 3 x 2 bitmap with an alpha plane of 7, so the load must replace both size and plane.
  Bitmap bitmap(3, 2);
  bitmap.fillAlpha(7);
  ASSERT_TRUE(LoadPictureByExtension(path, bitmap));
  EXPECT_EQ(bitmap.width(), 64);
  // A BMP has no alpha, so the earlier plane must be gone rather than kept.
  EXPECT_FALSE(bitmap.hasAlpha());
}

TEST(LoadJpegTest, DecodesAJpegWhateverItsExtensionAndDropsAlpha) {
  TempFolder folder;
  // A JPEG under a PNG name: LoadJpeg does not look at the extension.
  const std::string path = folder.file("mask.png");
  RunTool("convert " + kRedBlue + " -quality 95 jpg:'" + path + "'");
  Bitmap bitmap(2, 2);
  // The prior alpha of 0 would hide the picture if kept; the load must drop it.
  bitmap.fillAlpha(0);
  LoadJpeg(path, bitmap);
  EXPECT_EQ(bitmap.width(), 64);
  EXPECT_EQ(bitmap.height(), 48);
  EXPECT_FALSE(bitmap.hasAlpha());
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(10, 20), kRed, 6);
  EXPECT_PRED3(test::ColoursNear, bitmap.pixel(50, 30), kBlue, 6);
}

// A PNG under a JPEG name: both entry points throw instead of falling back to the content, and the
// bitmap stays empty.
TEST(LoadJpegTest, RefusesAPngEvenWithAJpegName) {
  TempFolder folder;
  const std::string path = folder.file("photo.jpg");
  RunTool("convert " + kRedBlue + " png:'" + path + "'");
  Bitmap bitmap;
  EXPECT_THROW(LoadJpeg(path, bitmap), FileError);
  EXPECT_THROW(LoadPictureByExtension(path, bitmap), FileError);
  EXPECT_TRUE(bitmap.empty());
}

}  // namespace
}  // namespace pictaro
