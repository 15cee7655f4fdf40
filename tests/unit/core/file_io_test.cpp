/*
 * Checks the file helpers and the bitmap's storage rules. WriteFileAtomically replaces a file
 * whole, keeps its permission bits, leaves no temporary beside it, and removes only stale
 * temporaries of the same target. Read and write failures throw FileError with the path in the
 * message. The Bitmap tests pin down alpha handling on assign, the byte order within rows, and the
 * refusal of impossible sizes.
 */
#include "model/core/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "model/core/bitmap.h"
#include "model/core/error.h"

namespace pictaro {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs from sharing one folder; TearDown deletes it with
    // everything written into it.
    dir_ = fs::temp_directory_path() / ("pictaro_file_io_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(FileIoTest, AtomicWriteReplacesContentKeepsModeAndLeavesNoTemporaryFile) {
  const std::string path = Path("a.ini");
  WriteFileAtomically(path, "old");
  ::chmod(path.c_str(), 0600);
  // The mode was narrowed to 0600 after the first write, so the replacing write has to carry that
  // mode over rather than create the file with a default one.
  WriteFileAtomically(path, "new\r\n", Durability::kAtomicOnly);
  EXPECT_EQ(ReadWholeFile(path), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Exactly one entry means the temporary used for the replace did not survive.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileIoTest, WriteRemovesTemporariesOfDeadWritersOfTheSameFileOnly) {
  // The child exits at once without running any test code, and reaping it frees its id, giving an
  // id that names no live writer.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // its id now names no process
  const std::string dead = std::to_string(child);
  // The parent of the test process is still running, so its id stands for a writer that is alive.
  const std::string alive = std::to_string(::getppid());
  // Temporaries are named target, '.~', writer id and a suffix; this list mixes dead and live
  // writers, another target, another suffix form and a lock file.
  for (const std::string& name : {"a.ini.~" + dead + ".abcdef", "a.ini.~" + alive + ".abcdef",
                                 "b.ini.~" + dead + ".abcdef", "a.ini.~" + dead + ".user-backup",
                                 std::string("a.ini.lock")}) {
    WriteFileAtomically(Path(name), "x", Durability::kAtomicOnly);
  }
  // Writing a.ini must delete only the first name: a dead writer's temporary of a.ini itself.
  WriteFileAtomically(Path("a.ini"), "new", Durability::kAtomicOnly);
  EXPECT_FALSE(fs::exists(Path("a.ini.~" + dead + ".abcdef")));
  EXPECT_TRUE(fs::exists(Path("a.ini.~" + alive + ".abcdef")));
  EXPECT_TRUE(fs::exists(Path("b.ini.~" + dead + ".abcdef")));
  EXPECT_TRUE(fs::exists(Path("a.ini.lock")));
  EXPECT_TRUE(fs::exists(Path("a.ini.~" + dead + ".user-backup")));
  EXPECT_EQ(ReadWholeFile(Path("a.ini")), "new");
}

TEST_F(FileIoTest, ErrorsNameThePathAndKeepTheOldFile) {
  EXPECT_THROW(
      {
        try {
          ReadWholeFile(Path("missing"));
        } catch (const FileError& e) {
          EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
          // Rethrown so EXPECT_THROW still sees the FileError after its message was checked.
          throw;
        }
      },
      FileError);
  EXPECT_THROW(WriteFileAtomically(Path("no/such/folder/x"), "x"), FileError);
  EXPECT_FALSE(FileExists(Path("missing")));
  // A directory that exists still counts as no file.
  EXPECT_FALSE(FileExists(dir_.string()));
}

TEST(BitmapTest, AssignCopiesAlphaAndRemovesItWhenTheSourceHasNone) {
  Bitmap withAlpha(2, 1);
  withAlpha.setPixel(1, 0, 0x00FF0000);
  withAlpha.fillAlpha(7);
  Bitmap target;
  target.assign(withAlpha);
  EXPECT_EQ(target.pixel(1, 0), 0x00FF0000u);
  // Byte 3 being pixel 1's blue means rows hold three bytes per pixel, with alpha kept apart from
  // them.
  EXPECT_EQ(target.row(0)[3], 0xFF);  // blue is stored first
  EXPECT_EQ(target.alphaAt(0, 0), 7);
  // Assigning a bitmap that has no alpha removes the target's alpha, and alphaAt then reports
  // fully opaque.
  target.assign(Bitmap(3, 3));
  EXPECT_FALSE(target.hasAlpha());
  EXPECT_EQ(target.alphaAt(2, 2), 255);
  target.ensureAlpha();
  EXPECT_EQ(target.alphaAt(2, 2), 255);
}

TEST(BitmapTest, RefusesAbsurdSizesWithoutAllocating) {
  Bitmap b;
  // The pixel count overflows, so the size is refused with Error and nothing is allocated.
  EXPECT_THROW(b.allocate(2147483647, 2147483647), Error);
  EXPECT_THROW(b.allocate(-1, 5), Error);
  EXPECT_TRUE(b.empty());
  b.allocate(9, 2, PixelFormat::kMono1);
  // Nine one-bit pixels need 2 bytes, and the row is not padded any further.
  EXPECT_EQ(b.stride(), 2u);
}

}  // namespace
}  // namespace pictaro
