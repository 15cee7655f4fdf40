/*
 * Checks the XDG autostart entry through TRegConfig: turning auto-run on writes a desktop file,
 * turning it off removes it, and IsAutoRun only tests that the file exists. Failures never throw
 * through the settings; they only leave auto-run off. A parameter table checks that Exec values
 * are quoted, escaped and parsed back the same way, and the installed validator, when present,
 * checks real entries.
 */
#include "platform/autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/core/file_io.h"
#include "model/settings/reg_config.h"
#include "platform/app_paths.h"
#include "scratch_folder.h"

namespace pictaro {
namespace {

// No open check: a missing file reads as an empty string.
std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(AutostartTest, EntryStartsTheExecutableAndQuotesAPathWithSpaces) {
  testing::ScratchFolder scratch;
  const std::string desktopFile = scratch.path() + "/config/autostart/Pictaro.desktop";
  auto entry = std::make_shared<XdgAutostart>(desktopFile, "/opt/My Apps/Pictaro/Corvana");
  TRegConfig config(std::make_shared<MemoryRegistryStore>(), entry);
  EXPECT_FALSE(config.IsAutoRun());
  config.SetAutoRun(true);
  // Called twice to show that enabling again is harmless.
  config.SetAutoRun(true);
  EXPECT_TRUE(config.IsAutoRun());
  const std::string content = Get(desktopFile);
  // rfind at 0: the file must begin with the group header.
  EXPECT_EQ(content.rfind("[Desktop Entry]\n", 0), 0u) << content;
  EXPECT_NE(content.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(content.find("\nName=Pictaro\n"), std::string::npos);
  EXPECT_NE(content.find("\nExec=\"/opt/My Apps/Pictaro/Corvana\"\n"), std::string::npos)
      << content;
  config.SetAutoRun(false);
  EXPECT_FALSE(config.IsAutoRun());
  EXPECT_FALSE(FileExists(desktopFile));
  config.SetAutoRun(false);  // absent: nothing happens, nothing reported
  EXPECT_FALSE(config.IsAutoRun());
}

TEST(AutostartTest, AnyFileCountsAsTheEntry) {
  testing::ScratchFolder scratch;
  const std::string desktopFile = scratch.path() + "/Pictaro.desktop";
  std::ofstream(desktopFile) << "whatever";
  // Only existence counts; the content is never parsed.
  EXPECT_TRUE(XdgAutostart(desktopFile, "/x").exists());
}

TEST(AutostartTest, FailuresAreSilentThroughTheSettings) {
  testing::ScratchFolder scratch;
  const std::string blocker = scratch.path() + "/file";
  std::ofstream(blocker) << "x";
  // The autostart "folder" is a file: the entry cannot be written.
  TRegConfig config(std::make_shared<MemoryRegistryStore>(),
                    std::make_shared<XdgAutostart>(blocker + "/autostart/Pictaro.desktop", "/x"));
  // Creating the entry fails under a path whose parent is a file, yet nothing is thrown and
  // auto-run stays off.
  config.SetAutoRun(true);
  EXPECT_FALSE(config.IsAutoRun());
  // An empty program path also leaves auto-run off, again without an exception.
  TRegConfig unknown(std::make_shared<MemoryRegistryStore>(),
                     std::make_shared<XdgAutostart>(scratch.path() + "/a.desktop", ""));
  unknown.SetAutoRun(true);
  EXPECT_FALSE(unknown.IsAutoRun());
}

struct ExecCase {
  const char* program;
  const char* value;
};

class DesktopExecTest : public ::testing::TestWithParam<ExecCase> {};

// Each pair is checked both ways, so quoting and parsing must undo each other.
TEST_P(DesktopExecTest, QuotesAndEscapesAsTheDesktopEntryRulesSay) {
  EXPECT_EQ(DesktopExecValue(GetParam().program), GetParam().value);
  EXPECT_EQ(ParseDesktopExecProgram(GetParam().value), GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopExecTest,
    ::testing::Values(ExecCase{"/opt/pictaro/Corvana", "/opt/pictaro/Corvana"},
                      ExecCase{"/home/ann/My Apps/Corvana", "\"/home/ann/My Apps/Corvana\""},
                      ExecCase{"/a/100%/Corvana", "/a/100%%/Corvana"},
                      ExecCase{"/a/$HOME/C", "\"/a/\\\\$HOME/C\""},
                      ExecCase{"/a/\"q\"/C", "\"/a/\\\\\"q\\\\\"/C\""},
                      ExecCase{"/a/b\\c/C", "\"/a/b\\\\\\\\c/C\""},
                      ExecCase{"/a/`x`/C", "\"/a/\\\\`x\\\\`/C\""},
                      ExecCase{"/a/it's/C", "\"/a/it's/C\""},
                      ExecCase{"/a/(x);&|<>~*?#/C", "\"/a/(x);&|<>~*?#/C\""},
                      ExecCase{"/a/tab\there/C", "\"/a/tab\\there/C\""},
                      ExecCase{"/a/new\nline/C", "\"/a/new\\nline/C\""},
                      ExecCase{"/a/\xc3\xa9t\xc3\xa9/C", "/a/\xc3\xa9t\xc3\xa9/C"}));

TEST(AutostartTest, UserEntryLivesInTheConfigHome) {
  testing::ScratchFolder scratch;
  ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
  // XDG_CONFIG_HOME points into the scratch folder, so the real user autostart folder is never
  // touched.
  EXPECT_EQ(UserAutostartPath(), scratch.path() + "/autostart/Pictaro.desktop");
  // The default constructor takes the user path and the running executable.
  XdgAutostart entry;
  EXPECT_EQ(entry.path(), UserAutostartPath());
  entry.create();
  EXPECT_NE(Get(entry.path()).find("Exec=" + DesktopExecValue(ProgramExecutable()) + "\n"),
            std::string::npos);
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace pictaro

namespace pictaro {
namespace {

// desktop-file-validate (desktop-file-utils) checks the entry when it is installed.
TEST(AutostartTest, EntryPassesTheDesktopFileValidator) {
  // command -v looks the tool up on PATH; the test is skipped, not failed, without it.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "desktop-file-validate is not installed";
  testing::ScratchFolder scratch;
  // The second path holds quotes, $, %, a backslash and spaces at once.
  for (const char* program : {"/opt/pictaro/Corvana", "/home/ann/My \"Apps\" $1/100%/b\\c/Corvana"}) {
    const std::string desktopFile = scratch.path() + "/Pictaro.desktop";
    XdgAutostart(desktopFile, program).create();
    // stderr is merged into the pipe, so the validator's messages reach output.
    const std::string command = "desktop-file-validate '" + desktopFile + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << output;
    // Warnings are allowed; only text containing "error" fails.
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace pictaro
