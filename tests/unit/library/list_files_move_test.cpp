/*
 * Tests moving the four list files from a program folder into a user folder. Each case builds both
 * folders with Put, runs MoveListFilesToUserFolder, and compares the list files left in each
 * folder as read back by Lists. The cases cover an old install, an interrupted move where an
 * identical copy already sits in the user folder, a conflict where the user's copy wins and the
 * program copy is kept, a folder named like a list, a move between file systems, and a program
 * folder that is the user folder.
 */
#include "desktop/library/list_files_move.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "library_test_support.h"
#include "model/core/file_io.h"

namespace pictaro {
namespace {

using testing::TempFolder;
using Files = std::map<std::string, std::string>;  // name -> content; "/" marks a folder

// These are the only names Lists looks at; other files in either folder are ignored.
const char* const kLists[] = {"dirs.lis", "photos.lis", "photosused.lis", "wallpaper.lis"};

void Put(const std::string& folder, const Files& files) {
  for (const auto& [name, content] : files) {
    // The string "/" is reserved to mean a folder, so no fixture file can hold exactly "/".
    if (content == "/") {
      std::filesystem::create_directory(folder + "/" + name);
    } else {
      WriteFileAtomically(folder + "/" + name, content);
    }
  }
}

// The list files in `folder` (a folder by that name shows as "/").
Files Lists(const std::string& folder) {
  Files found;
  for (const char* name : kLists) {
    const std::string path = folder + "/" + name;
    // This is checked before exists, because a folder also exists; a folder is marked "/" rather
    // than read.
    if (std::filesystem::is_directory(path)) {
      found[name] = "/";
    } else if (std::filesystem::exists(path)) {
      found[name] = ReadWholeFile(path);
    }
  }
  return found;
}

TEST(ListFilesMove, MovesWhatTheUserFolderLacksAndLosesNothing) {
  struct Case {
    const char* what;
    Files program, user;
    Files programAfter, userAfter;
  };
  const Case cases[] = {
      {"an old install: every list moves",
       {{"dirs.lis", "/p\r\n"}, {"photos.lis", "/p/b\r\n"}, {"photosused.lis", "/p/a\r\n"},
        {"wallpaper.lis", ""}},
       {},
       {},
       {{"dirs.lis", "/p\r\n"}, {"photos.lis", "/p/b\r\n"}, {"photosused.lis", "/p/a\r\n"},
        {"wallpaper.lis", ""}}},
      {"a move cut short: the identical old copy goes",
       {{"dirs.lis", "/p\r\n"}, {"photos.lis", "/p/b\r\n"}},
       {{"dirs.lis", "/p\r\n"}},
       {},
       {{"dirs.lis", "/p\r\n"}, {"photos.lis", "/p/b\r\n"}}},
      {"the user's own list wins, the other one stays",
       {{"dirs.lis", "/old\r\n"}, {"photosused.lis", "/old/a\r\n"}},
       {{"dirs.lis", "/new\r\n"}},
       {{"dirs.lis", "/old\r\n"}},
       {{"dirs.lis", "/new\r\n"}, {"photosused.lis", "/old/a\r\n"}}},
      {"only regular files move",
       {{"photos.lis", "/"}, {"dirs.lis", "/p\r\n"}},
       {},
       {{"photos.lis", "/"}},
       {{"dirs.lis", "/p\r\n"}}},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    // Each case gets fresh folders, so one case's leftovers cannot affect the next.
    const std::string program = temp.MakeFolder("program"), user = temp.MakeFolder("user");
    Put(program, c.program);
    Put(user, c.user);
    // Both paths end in a slash here, while MovesAcrossFileSystems passes them without one.
    const ListFilesMove result = MoveListFilesToUserFolder(program + "/", user + "/");
    EXPECT_EQ(Lists(program), c.programAfter) << c.what;
    EXPECT_EQ(Lists(user), c.userAfter) << c.what;
    // Each file left in the program folder should be reported in kept; for example, the third and
    // fourth cases each keep one.
    EXPECT_EQ(result.kept.size(), c.programAfter.size()) << c.what;
  }
}

TEST(ListFilesMove, MovesAcrossFileSystems) {
  TempFolder temp;
  const std::string user = temp.MakeFolder("user");
  char pattern[] = "/dev/shm/pictaro-program-XXXXXX";
  // mkdtemp fills in XXXXXX in place and returns null if the folder cannot be made.
  if (::mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm";
  const std::string program = pattern;
  struct stat a {}, b {};
  ::stat(program.c_str(), &a);
  ::stat(user.c_str(), &b);
  // Equal device numbers mean both folders sit on one file system, so the cross-device path would
  // not be exercised.
  if (a.st_dev == b.st_dev) {
    std::filesystem::remove_all(program);
    GTEST_SKIP() << "/dev/shm and the temporary folder are one file system";
  }
  Put(program, {{"dirs.lis", "/p\r\n"}, {"photosused.lis", "/p/a\r\n"}});
  const ListFilesMove result = MoveListFilesToUserFolder(program, user);
  const Files programAfter = Lists(program);
  // This folder lies outside TempFolder, so it is removed by hand after its contents have been
  // read.
  std::filesystem::remove_all(program);
  EXPECT_TRUE(programAfter.empty());
  EXPECT_EQ(Lists(user), (Files{{"dirs.lis", "/p\r\n"}, {"photosused.lis", "/p/a\r\n"}}));
  // The expected order of moved follows the order of kLists.
  EXPECT_EQ(result.moved, (std::vector<std::string>{"dirs.lis", "photosused.lis"}));
}

TEST(ListFilesMove, AProgramFolderThatIsTheUserFolderIsLeftAlone) {
  TempFolder temp;
  const std::string folder = temp.MakeFolder("both");
  Put(folder, {{"dirs.lis", "/p\r\n"}});
  // The trailing "./" makes the two strings differ while naming the same folder, so the check must
  // compare folders, not strings.
  const ListFilesMove result = MoveListFilesToUserFolder(folder + "/", folder + "/./");
  EXPECT_EQ(Lists(folder), (Files{{"dirs.lis", "/p\r\n"}}));
  EXPECT_TRUE(result.moved.empty());
}

}  // namespace
}  // namespace pictaro
