/*
 * Pins down how TAlbums handles Albums.ini and its layout files in a temporary folder. Each test
 * writes starting bytes with WriteBytes, builds a TAlbums on the path, and compares results and
 * the rewritten bytes. Together they fix these rules: new ids come from LastId in [main] and are
 * never reused, each album's layout file sits beside Albums.ini under its id, and the first
 * section is always skipped when ids are listed. They also fix which operations throw FileError on
 * a failed write and which ignore it.
 */
#include "model/settings/albums.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "settings_test_folder.h"

namespace pictaro {
namespace {

using testing::ReadBytes;
using testing::SettingsFolder;
using testing::WriteBytes;

class AlbumsTest : public ::testing::Test {
 protected:
  // Albums.ini in the fixture's own folder; layout files such as "2.ini" land next to it.
  std::string IniPath() const { return folder_.file("Albums.ini"); }
  SettingsFolder folder_;
};

TEST_F(AlbumsTest, MissingFileReadsDefaultsAndConstructionTouchesNothing) {
  TAlbums albums(IniPath());
  // With no file, the current id falls back to 1 and unknown names read as empty.
  EXPECT_EQ(albums.GetCurrentAlbumId(), 1);
  EXPECT_TRUE(albums.GetAlbumIds().empty());
  EXPECT_EQ(albums.GetAlbumName(1), "");
  EXPECT_FALSE(FileExists(IniPath()));
}

TEST_F(AlbumsTest, FirstAddOnMissingFileIsTwoWithMainFirst) {
  TAlbums albums(IniPath());
  // A missing LastId counts as 1, so the first id is 2; the bytes show [main] with LastId comes
  // before the album's own section.
  EXPECT_EQ(albums.AddAlbum("Holiday"), 2);
  EXPECT_EQ(ReadBytes(IniPath()), "[main]\r\nLastId=2\r\n[2]\r\nName=Holiday\r\n");
  EXPECT_TRUE(FileExists(folder_.file("2.ini")));
  EXPECT_EQ(ReadBytes(folder_.file("2.ini")), "");
  EXPECT_EQ(albums.GetAlbumIds(), (std::vector<std::string>{"2"}));
  EXPECT_EQ(albums.GetAlbumName(2), "Holiday");
}

TEST_F(AlbumsTest, IdsGrowFromLastIdAndAreNeverReused) {
  WriteBytes(IniPath(), "[main]\r\nCurrentAlbumId=3\r\nLastId=7\r\n[3]\r\nName=x\r\n");
  TAlbums albums(IniPath());
  // LastId=7 gives 8; CurrentAlbumId is left at 3.
  EXPECT_EQ(albums.AddAlbum("eight"), 8);
  EXPECT_EQ(albums.GetAlbumIds(), (std::vector<std::string>{"3", "8"}));
  albums.DeleteAlbum(8);
  EXPECT_FALSE(FileExists(folder_.file("8.ini")));
  EXPECT_EQ(albums.GetAlbumIds(), (std::vector<std::string>{"3"}));
  // Deleting 8 left LastId at 8, so the next id is 9, not 8 again.
  EXPECT_EQ(albums.AddAlbum("nine"), 9);
  EXPECT_EQ(albums.GetCurrentAlbumId(), 3);
}

TEST_F(AlbumsTest, AddKeepsAnExistingLayoutFileAndMakesAMissingOneEmpty) {
  WriteBytes(IniPath(), "[main]\r\nLastId=7\r\n");
  const std::string old = "[main]\r\nLayersCount=1\r\n[layer0]\r\nl=5\r\n";
  WriteBytes(folder_.file("8.ini"), old);
  TAlbums albums(IniPath());
  EXPECT_EQ(albums.AddAlbum("x"), 8);
  // An existing 8.ini keeps its bytes; only a missing one, like 9.ini, is created empty.
  EXPECT_EQ(ReadBytes(folder_.file("8.ini")), old);
  EXPECT_EQ(albums.AddAlbum("y"), 9);
  EXPECT_EQ(ReadBytes(folder_.file("9.ini")), "");
}

TEST_F(AlbumsTest, DeleteOfUnknownIdDoesNothing) {
  WriteBytes(IniPath(), "[main]\r\nLastId=7\r\n[3]\r\nName=x\r\n");
  TAlbums albums(IniPath());
  albums.DeleteAlbum(5);
  EXPECT_EQ(ReadBytes(IniPath()), "[main]\r\nLastId=7\r\n[3]\r\nName=x\r\n");
  TAlbums nowhere(folder_.file("none/Albums.ini"));
  // Deleting from a TAlbums whose folder does not exist must return without throwing.
  nowhere.DeleteAlbum(5);
}

TEST_F(AlbumsTest, DeleteKeepsLastIdAndTheCurrentId) {
  WriteBytes(IniPath(), "[main]\r\nCurrentAlbumId=3\r\nLastId=4\r\n[3]\r\nName=a\r\n[4]\r\nName=b\r\n");
  WriteBytes(folder_.file("3.ini"), "[main]\r\n");
  TAlbums albums(IniPath());
  albums.DeleteAlbum(3);
  // Only the [3] section and 3.ini go; LastId and CurrentAlbumId keep naming 3 and 4.
  EXPECT_EQ(ReadBytes(IniPath()), "[main]\r\nCurrentAlbumId=3\r\nLastId=4\r\n[4]\r\nName=b\r\n");
  EXPECT_FALSE(FileExists(folder_.file("3.ini")));
}

TEST_F(AlbumsTest, FirstSectionIsDroppedWhateverItsName) {
  WriteBytes(IniPath(), "[5]\r\nName=five\r\n[main]\r\nLastId=5\r\n[2]\r\nName=two\r\n");
  TAlbums albums(IniPath());
  // The skip is by position: [5] is dropped because it is first, and "main" is then listed as an
  // id.
  EXPECT_EQ(albums.GetAlbumIds(), (std::vector<std::string>{"main", "2"}));
}

TEST_F(AlbumsTest, IdsComeInFileOrderNotSorted) {
  WriteBytes(IniPath(), "[main]\r\n[5]\r\n[2]\r\n");
  TAlbums albums(IniPath());
  std::vector<std::string> ids{"stale"};
  // The out-parameter form replaces the vector's contents rather than appending to "stale".
  albums.GetAlbumIds(ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"5", "2"}));
}

TEST_F(AlbumsTest, SectionNamesAreReadUpTo16KiB) {
  // "main" takes 5 bytes, each layout id of 5 digits 6, the list end 1: 2729 ids fit in 16384.
  std::string content = "[main]\r\n";
  for (int id = 10000; id < 13000; ++id) content += "[" + std::to_string(id) + "]\r\n";
  WriteBytes(IniPath(), content);
  TAlbums albums(IniPath());
  const auto ids = albums.GetAlbumIds();
  ASSERT_EQ(ids.size(), 2729u);
  // The ids run from 10000, so the 2729th is 10000 + 2729 − 1 = 12728.
  EXPECT_EQ(ids.back(), "12728");
}

TEST_F(AlbumsTest, CurrentIdThatIsNotANumberReadsAsOne) {
  WriteBytes(IniPath(), "[main]\r\nCurrentAlbumId=seven\r\n");
  TAlbums albums(IniPath());
  // "seven" is not a number, so the default 1 is read; the write then replaces that value in
  // place.
  EXPECT_EQ(albums.GetCurrentAlbumId(), 1);
  albums.SetCurrentAlbumId(4);
  EXPECT_EQ(albums.GetCurrentAlbumId(), 4);
  EXPECT_EQ(ReadBytes(IniPath()), "[main]\r\nCurrentAlbumId=4\r\n");
}

TEST_F(AlbumsTest, RenameWritesAndCreatesTheSection) {
  TAlbums albums(IniPath());
  // On a missing file the name creates its section; the second call replaces the value, leaving
  // one section and one key.
  albums.SetAlbumName(3, "Three");
  EXPECT_EQ(albums.GetAlbumName(3), "Three");
  albums.SetAlbumName(3, "Drei");
  EXPECT_EQ(ReadBytes(IniPath()), "[3]\r\nName=Drei\r\n");
}

TEST_F(AlbumsTest, UnwritableFileFailsNewIdAndCurrentIdButNotRename) {
  const std::string path = folder_.file("gone/Albums.ini");
  // The folder "gone" is never created, so every write on this path fails with ENOENT.
  TAlbums albums(path);
  // The reason why follows the path.
  const std::string message = "Unable to write to " + path + ": ";
  try {
    albums.AddAlbum("x");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
  }
  try {
    albums.SetCurrentAlbumId(2);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
  }
  // NewAlbumId also throws on its own.
  EXPECT_THROW(albums.NewAlbumId(), FileError);
  albums.SetAlbumName(2, "x");  // swallowed
  albums.DeleteAlbum(2);        // swallowed
  // No layout file appears in the missing folder after these calls.
  EXPECT_FALSE(FileExists(folder_.file("gone/2.ini")));
}

TEST_F(AlbumsTest, LayoutFilesLiveNextToAlbumsIni) {
  TAlbums albums("/some/where/Albums.ini");
  // The folder keeps its trailing slash; a bare file name gives an empty folder, so layoutPath is
  // only "3.ini".
  EXPECT_EQ(albums.folder(), "/some/where/");
  EXPECT_EQ(albums.layoutPath(12), "/some/where/12.ini");
  TAlbums bare("Albums.ini");
  EXPECT_EQ(bare.layoutPath(3), "3.ini");
}

}  // namespace
}  // namespace pictaro
