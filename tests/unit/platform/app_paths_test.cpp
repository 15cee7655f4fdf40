/*
 * Checks how the program finds its executable, the XDG config and data homes, the home folder and
 * private folder creation. EnvOverride changes environment variables only for the scope of a test,
 * so each block sees fixed values and the real ones come back afterwards.
 */
#include "platform/app_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "scratch_folder.h"

namespace pictaro {
namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // An optional separates "was unset" from "was set to empty", so the destructor can bring
    // either state back.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Kept as a pointer, so the name must outlive the object; every call here passes a string
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppPathsTest, ProgramFolderHoldsTheRunningExecutable) {
  const std::string executable = ProgramExecutable();
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(executable.empty());
  EXPECT_EQ(folder.back(), '/');
  // rfind at position 0 is a starts-with test.
  EXPECT_EQ(executable.rfind(folder, 0), 0u);
  // No slash after the folder means the executable sits directly in it.
  EXPECT_EQ(executable.find('/', folder.size()), std::string::npos);
  EXPECT_EQ(::access(executable.c_str(), X_OK), 0);
}

TEST(AppPathsTest, XdgFoldersWithTheirDefaults) {
  EnvOverride home("HOME", "/home/ann");
  {
    EnvOverride config("XDG_CONFIG_HOME", nullptr);
    EnvOverride data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(ConfigHome(), "/home/ann/.config/");
    EXPECT_EQ(DataHome(), "/home/ann/.local/share/");
    EXPECT_EQ(DefaultAlbumsFolder(), "/home/ann/.local/share/Pictaro/Albums/");
    EXPECT_EQ(UserDataFolder(), "/home/ann/.local/share/Pictaro/");
  }
  {
    EnvOverride config("XDG_CONFIG_HOME", "/cfg");
    EnvOverride data("XDG_DATA_HOME", "/data/");
    EXPECT_EQ(ConfigHome(), "/cfg/");
    EXPECT_EQ(DataHome(), "/data/");
    EXPECT_EQ(DefaultAlbumsFolder(), "/data/Pictaro/Albums/");
    EXPECT_EQ(UserDataFolder(), "/data/Pictaro/");
  }
  {
    // Relative and empty values are ignored, as the base directory rules say.
    EnvOverride config("XDG_CONFIG_HOME", "relative/cfg");
    // An empty value counts as unset, like a relative one.
    EnvOverride data("XDG_DATA_HOME", "");
    EXPECT_EQ(ConfigHome(), "/home/ann/.config/");
    EXPECT_EQ(DataHome(), "/home/ann/.local/share/");
  }
}

TEST(AppPathsTest, HomeFallsBackToThePasswordEntry) {
  // An empty HOME counts as missing, so the password entry must supply an absolute path.
  EnvOverride home("HOME", "");
  EXPECT_FALSE(HomeFolder().empty());
  EXPECT_EQ(HomeFolder().front(), '/');
}

TEST(AppPathsTest, MakeFoldersCreatesPrivateParents) {
  testing::ScratchFolder scratch;
  const std::string folder = scratch.path() + "/a/b/c/";
  EXPECT_TRUE(MakeFolders(folder));
  // A second call on folders that already exist still succeeds.
  EXPECT_TRUE(MakeFolders(folder));
  struct stat st {};
  ASSERT_EQ(::stat((scratch.path() + "/a").c_str(), &st), 0);
  // Parents created on the way get mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string file = scratch.path() + "/f";
  ASSERT_EQ(::close(::creat(file.c_str(), 0600)), 0);
  // A path below a regular file cannot be created.
  EXPECT_FALSE(MakeFolders(file + "/sub"));
  EXPECT_FALSE(MakeFolders(""));
}

}  // namespace
}  // namespace pictaro
