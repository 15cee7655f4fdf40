/*
 * Checks the headless backend, which keeps the wallpaper as strings under Control Panel\Desktop in
 * a RegistryFile and leaves that file unchanged when applying, together with the number and colour
 * text parsers. Values go in and come back exactly, including numbers no desktop uses. A missing
 * Wallpaper reads as empty, but a missing or malformed number is an error, and colour text that
 * does not parse gives the default 58 110 165.
 */
#include <gtest/gtest.h>

#include "desktop_backend_test_support.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "platform/desktop_backend_colour.h"
#include "platform/desktop_backend_headless.h"
#include "platform/desktop_backend_registry.h"
#include "platform/registry_file.h"

namespace pictaro {
namespace {

class HeadlessBackend : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
  RegistryFile registry_{folder_.file("registry.reg")};
  // Declared in this order because each member is built from the one before it.
  HeadlessDesktopBackend backend_{registry_};
};

TEST_F(HeadlessBackend, WritesTheThreeStringsAndReadsThemBackExactly) {
  // Quotes and a backslash in the path must survive the registry file's escaping.
  const DesktopWallpaper wallpaper{"/home/ann/Pictures/\"sea\" \\ 1.jpg", 6, 0};
  backend_.WriteDesktopSettings(wallpaper);
  EXPECT_EQ(backend_.ReadDesktopSettings(), wallpaper);
  // A second reader of the same file (another process would do the same) sees the strings.
  RegistryFile again(folder_.file("registry.reg"));
  // Key and value names are matched regardless of case; the numbers are stored as strings.
  EXPECT_EQ(again.getValue("control panel\\desktop", "wallpaper"), RegValue::String(wallpaper.path));
  EXPECT_EQ(again.getValue("Control Panel\\Desktop", "WallpaperStyle"), RegValue::String("6"));
  EXPECT_EQ(again.getValue("Control Panel\\Desktop", "TileWallpaper"), RegValue::String("0"));
}

TEST_F(HeadlessBackend, KeepsNumbersNoDesktopKnows) {
  // Style 7 and tile -3 mean nothing to any desktop but are kept as written.
  backend_.WriteDesktopSettings({"/a.bmp", 7, -3});
  EXPECT_EQ(backend_.ReadDesktopSettings(), (DesktopWallpaper{"/a.bmp", 7, -3}));
}

TEST_F(HeadlessBackend, ApplyLeavesTheFileAlone) {
  backend_.WriteDesktopSettings({"/a.bmp", 1, 0});
  const std::string before = ReadWholeFile(folder_.file("registry.reg"));
  // Apply has nothing to announce here, so the file's bytes stay the same.
  backend_.ApplyWallpaper();
  EXPECT_EQ(ReadWholeFile(folder_.file("registry.reg")), before);
}

TEST_F(HeadlessBackend, MissingWallpaperReadsEmptyButMissingNumbersAreErrors) {
  registry_.writeString(kDesktopKey, "WallpaperStyle", "2");
  registry_.writeString(kDesktopKey, "TileWallpaper", "0");
  // Without a Wallpaper value the path reads as empty.
  EXPECT_EQ(backend_.ReadDesktopSettings(), (DesktopWallpaper{"", 2, 0}));
  registry_.deleteValue(kDesktopKey, "TileWallpaper");
  try {
    backend_.ReadDesktopSettings();
    FAIL() << "a missing TileWallpaper was read";
  } catch (const Error& error) {
    // A missing number is read as the empty string, which the error message quotes.
    EXPECT_STREQ(error.what(),
                 "The value TileWallpaper of Control Panel\\Desktop is \"\", which is not a number");
  }
}

TEST(DesktopNumber, AcceptsOnlyAWholeDecimalNumber) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // An optional single sign followed by decimal digits only, with no spaces and no hex prefix,
  // fitting an int: 2147483647 is taken, 2147483648 is refused.
  const Case cases[] = {
      {"0", 0},         {"22", 22},        {"-1", -1},        {"+6", 6},
      {"007", 7},       {"2147483647", 2147483647},           {"", std::nullopt},
      {" 2", std::nullopt},                {"2 ", std::nullopt}, {"2x", std::nullopt},
      {"0x10", std::nullopt},              {"-", std::nullopt}, {"+", std::nullopt},
      {"+-1", std::nullopt},               {"2147483648", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.value) {
      EXPECT_EQ(DesktopNumber(c.text, "WallpaperStyle"), *c.value);
    } else {
      EXPECT_THROW(DesktopNumber(c.text, "WallpaperStyle"), Error);
    }
  }
}

TEST_F(HeadlessBackend, ColourComesFromTheColoursKey) {
  EXPECT_EQ(backend_.DesktopColour(), 0xA56E3Au);  // 58 110 165 when nothing is stored
  registry_.writeString(kColoursKey, "Background", "255 128 0");
  // "255 128 0" gives red in the low byte: 0x0080FF.
  EXPECT_EQ(backend_.DesktopColour(), 0x0080FFu);
  registry_.writeString(kColoursKey, "Background", "255 128");
  // Only two numbers do not parse, so the default comes back.
  EXPECT_EQ(backend_.DesktopColour(), 0xA56E3Au);
}

TEST(DesktopColourText, ParsesTheDesktopsSpellings) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> rgbTriple;
    std::optional<std::uint32_t> hex;
  };
  // A triple takes any whitespace between exactly three numbers of at most 255. A hex colour needs
  // '#' and 3 or 6 hex digits, and "#FFF" repeats each digit into 0xFFFFFF.
  const Case cases[] = {
      {"58 110 165", 0xA56E3A, std::nullopt},
      {"  0\t0 255 ", 0xFF0000, std::nullopt},
      {"256 0 0", std::nullopt, std::nullopt},
      {"1 2 3 4", std::nullopt, std::nullopt},
      {"1,2,3", std::nullopt, std::nullopt},
      {"#023c88", std::nullopt, 0x883C02},
      {"#FFF", std::nullopt, 0xFFFFFF},
      {"#12345", std::nullopt, std::nullopt},
      {"#gg0000", std::nullopt, std::nullopt},
      {"023c88", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRgbTriple(c.text), c.rgbTriple);
    EXPECT_EQ(ParseHexColour(c.text), c.hex);
  }
}

}  // namespace
}  // namespace pictaro
