/*
 * Tests TPhotoFrame, a frame description read from an INI file, and FrameDefinitionFile, which
 * picks the definition file for a frame image. The checks cover the values after construction, the
 * defaults that LoadFromFile gives for a missing or unreadable file, reading every key and how
 * numbers are parsed. FrameDefinitionFile must look for the image's own .ini before the folder's
 * default.ini. Each test writes its files into its own TempFolder.
 */
#include <gtest/gtest.h>

#include "image_compare.h"
#include "model/imaging/photo_frame.h"

namespace pictaro {
namespace {

using testing::TempFolder;
using testing::WriteText;

TEST(PhotoFrameTest, ConstructionValues) {
  const TPhotoFrame f;
  EXPECT_TRUE(f.EnableRotate);
  EXPECT_FALSE(f.IsMark);
  EXPECT_FALSE(f.ShowShadow);
  EXPECT_EQ(f.Mark, "");
  EXPECT_EQ(f.FrameImage, "");
  EXPECT_EQ(f.L, 0);
  EXPECT_EQ(f.T, 0);
  EXPECT_EQ(f.W, 0);
  EXPECT_EQ(f.H, 0);
  EXPECT_EQ(f.FType, -1);
  EXPECT_EQ(f.DefinitionFile, "");
}

TEST(PhotoFrameTest, MissingFileGivesTheLoadDefaults) {
  TempFolder folder;
  TPhotoFrame f;
  // FrameImage is not one of the keys loaded, so a value set beforehand must survive.
  f.FrameImage = "kept";
  f.LoadFromFile(folder.file("none.ini"));
  EXPECT_TRUE(f.EnableRotate);
  // A failed load sets IsMark and ShowShadow to true, unlike construction, which leaves them
  // false.
  EXPECT_TRUE(f.IsMark);
  EXPECT_TRUE(f.ShowShadow);
  EXPECT_EQ(f.Mark, "");
  EXPECT_EQ(f.FType, -1);
  EXPECT_EQ(f.FrameImage, "kept");
  // DefinitionFile records the path given even when nothing could be read from it.
  EXPECT_EQ(f.DefinitionFile, folder.file("none.ini"));
}

TEST(PhotoFrameTest, ReadsEveryKey) {
  TempFolder folder;
  // The section is written "[Frame]" here and "[frame]" in the other tests, with CRLF line ends;
  // both must load.
  WriteText(folder.file("oak.ini"),
            "[Frame]\r\nenablerotate=0\r\nismark=0\r\nshowshadow=0\r\nmark=oak_mask.jpg\r\n"
            "l=1\r\nt=2\r\nw=3\r\nh=-4\r\nftype=0\r\n");
  TPhotoFrame f;
  f.LoadFromFile(folder.file("oak.ini"));
  EXPECT_FALSE(f.EnableRotate);
  EXPECT_FALSE(f.IsMark);
  EXPECT_FALSE(f.ShowShadow);
  EXPECT_EQ(f.Mark, "oak_mask.jpg");
  EXPECT_EQ(f.L, 1);
  EXPECT_EQ(f.T, 2);
  EXPECT_EQ(f.W, 3);
  EXPECT_EQ(f.H, -4);
  EXPECT_EQ(f.FType, 0);
}

struct ValueCase {
  const char* text;
  bool showShadow;
  int ftype;
};

TEST(PhotoFrameTest, NumbersAsTheIniRulesReadThem) {
  const ValueCase cases[] = {
      {"showshadow=0\nftype=0x1\n", false, 1},
      {"showshadow=2\nftype=abc\n", true, -1},
      {"showshadow=x\nftype=2\n", true, 2},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    TempFolder folder;
    WriteText(folder.file("f.ini"), std::string("[frame]\n") + c.text);
    TPhotoFrame f;
    f.LoadFromFile(folder.file("f.ini"));
    EXPECT_EQ(f.ShowShadow, c.showShadow);
    EXPECT_EQ(f.FType, c.ftype);
  }
}

TEST(PhotoFrameTest, AFolderInsteadOfAFileReadsAsDefaults) {
  TempFolder folder;
  TPhotoFrame f;
  // The trailing slash names the folder itself, which cannot be read as a file.
  f.LoadFromFile(folder.path() + "/");
  EXPECT_EQ(f.FType, -1);
  EXPECT_TRUE(f.ShowShadow);
}

TEST(FrameDefinitionFileTest, OwnDefinitionFirstThenDefault) {
  TempFolder folder;
  const std::string wood = folder.file("Wood/");
  testing::Run("mkdir -p '" + wood + "'");
  WriteText(wood + "default.ini", "[frame]\nftype=2\n");
  // With no oak.ini the folder's default.ini is chosen; once oak.ini exists it wins, its name made
  // by replacing the .png extension with .ini.
  EXPECT_EQ(FrameDefinitionFile(wood + "oak.png"), wood + "default.ini");
  WriteText(wood + "oak.ini", "[frame]\nftype=0\n");
  EXPECT_EQ(FrameDefinitionFile(wood + "oak.png"), wood + "oak.ini");
}

TEST(FrameDefinitionFileTest, NamesWithoutExtensionAndTheBareProgramFolder) {
  TempFolder folder;
  WriteText(folder.file("plain.ini"), "");
  // A name without an extension simply gains .ini.
  EXPECT_EQ(FrameDefinitionFile(folder.file("plain")), folder.file("plain.ini"));
  // A dot in a folder name is no extension.
  EXPECT_EQ(FrameDefinitionFile("/nowhere/a.b/oak"), "/nowhere/a.b/default.ini");
  // A slot without frame hands over the program folder itself.
  EXPECT_EQ(FrameDefinitionFile(folder.path() + "/"), folder.file("default.ini"));
}

}  // namespace
}  // namespace pictaro
