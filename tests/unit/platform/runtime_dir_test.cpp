/*
 * Tests RuntimeDirFrom, which takes an XDG runtime folder value (possibly null) and a parent
 * folder. It returns the XDG folder without its trailing slash when that folder is private, and
 * otherwise a per-user fallback folder "pictaro-<euid>" under the parent. The fallback is created
 * with mode 0700 or reused, and an existing fallback with the wrong mode, owner or type is refused
 * with Error. Each test uses fresh ScratchFolders, so no fallback path carries over between cases.
 */
#include "platform/runtime_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "model/core/error.h"
#include "scratch_folder.h"

namespace pictaro {
namespace {

using testing::ScratchFolder;

// Builds the expected fallback path the same way the code under test must: for example, parent
// "/tmp/x" and effective uid 1000 give "/tmp/x/pictaro-1000".
std::string FallbackIn(const std::string& parent) {
  return parent + "/pictaro-" + std::to_string(geteuid());
}

// lstat reads a symbolic link's own bits rather than its target's. The 07777 mask keeps the
// permission, setuid, setgid and sticky bits and drops the file-type bits. EXPECT is used because
// ASSERT cannot return from a function returning mode_t.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(RuntimeDir, UsesAPrivateXdgRuntimeDirWithoutTrailingSlash) {
  ScratchFolder xdg;
  ScratchFolder parent;
  // mkdtemp made the xdg folder 0700 and owned by us, so it is accepted, and the trailing "/"
  // passed in must not appear in the result.
  EXPECT_EQ(RuntimeDirFrom((xdg.path() + "/").c_str(), parent.path()), xdg.path());
}

TEST(RuntimeDir, FallsBackWhenXdgRuntimeDirIsUnsuitable) {
  ScratchFolder holder;
  const std::string open = holder.path() + "/open";
  ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
  // chmod sets exactly 0755 whatever the umask removed from mkdir's mode, which leaves the folder
  // readable by group and others.
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  const std::string link = holder.path() + "/link";
  // The link points at a private folder, so only its being a link makes it unsuitable.
  ASSERT_EQ(symlink(holder.path().c_str(), link.c_str()), 0);
  const std::string missing = holder.path() + "/missing";

  // Each value gets its own parent, so every iteration creates the fallback afresh and checks its
  // 0700 mode.
  for (const std::string& xdg : {open, link, missing, std::string("relative"), std::string()}) {
    ScratchFolder parent;
    SCOPED_TRACE(xdg);
    EXPECT_EQ(RuntimeDirFrom(xdg.c_str(), parent.path()), FallbackIn(parent.path()));
    EXPECT_EQ(ModeOf(FallbackIn(parent.path())), 0700u);
  }
  ScratchFolder parent;
  // A null value, as for an unset variable, also falls back.
  EXPECT_EQ(RuntimeDirFrom(nullptr, parent.path()), FallbackIn(parent.path()));
}

TEST(RuntimeDir, CreatesTheFallbackPrivateEvenUnderAWideUmask) {
  ScratchFolder parent;
  // 0077 | 0700 is 0777, which masks every bit that mkdir is given. The fallback still ends up
  // 0700, so its mode cannot come from mkdir alone. The old umask is restored before any assertion
  // runs.
  const mode_t previous = umask(0077 | 0700);
  const std::string folder = RuntimeDirFrom(nullptr, parent.path());
  umask(previous);
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(RuntimeDir, ReusesAnExistingPrivateFallback) {
  ScratchFolder parent;
  const std::string first = RuntimeDirFrom(nullptr, parent.path());
  // A second call finds the folder it made and returns it instead of failing.
  EXPECT_EQ(RuntimeDirFrom(nullptr, parent.path()), first);
}

TEST(RuntimeDir, RefusesAFallbackWithAWrongMode) {
  ScratchFolder parent;
  const std::string fallback = FallbackIn(parent.path());
  ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0);
  ASSERT_EQ(chmod(fallback.c_str(), 0777), 0);
  EXPECT_THROW(RuntimeDirFrom(nullptr, parent.path()), Error);
  EXPECT_EQ(ModeOf(fallback), 0777u);  // refused, not silently repaired
}

TEST(RuntimeDir, RefusesAFallbackThatIsASymlinkEvenToAPrivateFolder) {
  ScratchFolder parent;
  ScratchFolder target;  // private, owned by us: only the link itself is wrong
  ASSERT_EQ(symlink(target.path().c_str(), FallbackIn(parent.path()).c_str()), 0);
  try {
    RuntimeDirFrom(nullptr, parent.path());
    FAIL() << "a symbolic link was accepted";
  } catch (const Error& error) {
    // The refusal must name the cause: its message has to contain "symbolic link".
    EXPECT_NE(std::string(error.what()).find("symbolic link"), std::string::npos) << error.what();
  }
}

TEST(RuntimeDir, RefusesAFallbackThatIsAFile) {
  ScratchFolder parent;
  const std::string fallback = FallbackIn(parent.path());
  FILE* file = fopen(fallback.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fclose(file);
  EXPECT_THROW(RuntimeDirFrom(nullptr, parent.path()), Error);
}

TEST(RuntimeDir, RefusesAFallbackOwnedByAnotherUser) {
  // Giving a folder to another uid with chown needs root, so other users skip this test.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
  ScratchFolder parent;
  const std::string fallback = FallbackIn(parent.path());
  ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0);
  ASSERT_EQ(chown(fallback.c_str(), 65534, 65534), 0);
  EXPECT_THROW(RuntimeDirFrom(nullptr, parent.path()), Error);
}

}  // namespace
}  // namespace pictaro
