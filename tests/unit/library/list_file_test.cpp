#include "desktop/library/list_file.h"


#include <gtest/gtest.h>

#include "library_test_support.h"
#include "model/core/error.h"

namespace pictaro {
namespace {

using testing::ReadBytes;
using testing::WriteUnderFileSizeLimit;
using testing::TempFolder;
using testing::WriteBytes;
using Lines = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Lines lines;
};

TEST(SplitListText, SplitsAtEveryKindOfLineEnd) {
  const SplitCase cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {" a \t\r\n", {" a \t"}},
      {"/photos/\xE9t\xE9.jpg\r\n", {"/photos/\xE9t\xE9.jpg"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitListText(c.text), c.lines) << "text: " << c.text;
}

TEST(JoinListText, EndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinListText({}), "");
  EXPECT_EQ(JoinListText({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(JoinPath, AddsOneDelimiter) {
  EXPECT_EQ(JoinPath("/p", "dirs.lis"), "/p/dirs.lis");
  EXPECT_EQ(JoinPath("/p/", "dirs.lis"), "/p/dirs.lis");
}

TEST(ListFile, MissingFileIsEmptyList) {
  TempFolder temp;
  EXPECT_TRUE(ReadListFile(temp.path() + "/dirs.lis").empty());
}

TEST(ListFile, WritesBytesUnchangedAndReadsThemBack) {
  TempFolder temp;
  const std::string path = temp.path() + "/photos.lis";
  const Lines lines = {"/a/\xC3\xA9.jpg", "/b/\xE9.png", "/c/ spaced .jpg"};
  WriteListFile(path, lines);
  EXPECT_EQ(ReadBytes(path), "/a/\xC3\xA9.jpg\r\n/b/\xE9.png\r\n/c/ spaced .jpg\r\n");
  EXPECT_EQ(ReadListFile(path), lines);
}

// A name with a line end would come back as two entries, the second one relative: resolved
// against the working folder it names a picture outside every photo folder.
TEST(ListFile, OnlyAbsoluteSingleLineEntriesSurviveAWriteAndARead) {
  TempFolder temp;
  const std::string path = temp.path() + "/photos.lis";
  WriteListFile(path, {"/p/a.jpg", "/p/two\nhome/x.jpg", "/p/cr\r.jpg", "/p/b.jpg"});
  EXPECT_EQ(ReadBytes(path), "/p/a.jpg\r\n/p/b.jpg\r\n");
  WriteBytes(path, "/p/a.jpg\r\n\r\nrelative.jpg\r\n ./x.jpg\n../y.jpg\r~/z.jpg\r\n/p/b.jpg");
  EXPECT_EQ(ReadListFile(path), (Lines{"/p/a.jpg", "/p/b.jpg"}));
}

TEST(ListFile, UnreadableFileIsReported) {
  TempFolder temp;
  const std::string path = temp.MakeFolder("dirs.lis");  // a folder cannot be read as a list
  EXPECT_THROW(ReadListFile(path), FileError);
}

TEST(ListFile, WriteIntoMissingFolderIsReported) {
  TempFolder temp;
  const std::string path = temp.path() + "/gone/dirs.lis";
  try {
    WriteListFile(path, {"x"});
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

// A write that fails half way (here: the file size limit, which holds for root too) must leave
// the old list and say which file it could not write.
TEST(ListFileDeathTest, FailedWriteKeepsOldFileAndReports) {
  TempFolder temp;
  const std::string path = temp.path() + "/dirs.lis";
  WriteBytes(path, "old\r\n");
  EXPECT_EXIT(WriteUnderFileSizeLimit([&] { WriteListFile(path, {"/a/much/longer/folder/list"}); }),
      ::testing::ExitedWithCode(0), "Cannot write .*dirs\\.lis");
  EXPECT_EQ(ReadBytes(path), "old\r\n");
}

}  // namespace
}  // namespace pictaro
