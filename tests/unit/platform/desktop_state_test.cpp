/*
 * Checks that a DesktopState comes back unchanged through its text form, both via
 * SaveDesktopState/LoadDesktopState on disk and via SerializeDesktopState/ParseDesktopState, and
 * that malformed text throws Error. Sample() holds values with tabs, backslashes, newlines and
 * carriage returns, an empty value, an absent marker and bytes above 0x7F, so every escaping rule
 * is exercised.
 */
#include "platform/desktop_state.h"

#include <gtest/gtest.h>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "tests/support/temp_folder.h"

namespace pictaro {
namespace {

DesktopState Sample() {
  DesktopState state;
  state.backend = "xfce";
  state.set("/backdrop/screen0/monitorA/workspace0/last-image", "'/home/ann/a\tb\\c\nd\re.png'");
  state.set("/backdrop/screen0/monitorA/workspace0/image-style", "int32 5");
  state.setAbsent("/backdrop/screen0/monitorB/workspace1/image-style");
  state.set("empty", "");
  // The key holds a space, an '=' and a literal backslash-t, and the value is non-ASCII bytes, so
  // separators inside keys must be escaped too.
  state.set("caf\xC3\xA9 = \\t", "\xE2\x80\xA8");
  return state;
}

TEST(DesktopState, EveryTextSurvivesTheFileExactly) {
  testing::TempFolder folder;
  const std::string path = folder.file("sub/original-desktop.state");
  // A missing file loads as nullopt rather than an error, and the save below has to create the
  // "sub" folder itself.
  EXPECT_EQ(LoadDesktopState(path), std::nullopt);
  SaveDesktopState(path, Sample());
  EXPECT_EQ(LoadDesktopState(path), Sample());
  const std::string text = ReadWholeFile(path);
  // No raw carriage return reaches the file, so the '\r' in the sample value must be stored
  // escaped.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(Sample().text("empty"), "");
  // An entry made with setAbsent reads back as nullopt, which is distinct from the "" of "empty".
  EXPECT_EQ(Sample().text("/backdrop/screen0/monitorB/workspace1/image-style"), std::nullopt);
  RemoveDesktopState(path);
  // Removing a file that is already gone must not throw.
  RemoveDesktopState(path);
  EXPECT_EQ(LoadDesktopState(path), std::nullopt);
}

TEST(DesktopState, DamagedRecordsAreRefused) {
  const std::string good = SerializeDesktopState(Sample());
  for (const std::string& damaged :
       {std::string(), good.substr(0, good.size() - 1), std::string("Pictaro original desktop 2\nbackend\tx\n"),
        good + "?\tkey\n", good + "=\tkey\n", good + "-\tkey\tvalue\n", good + "=\tk\tv\\q\n",
        good + "=\tk\tv\\\n", std::string("Pictaro original desktop 1\n=\tk\tv\n"),
        good + "backend\tgnome\n"}) {
    // Each case must throw: an empty text, a text missing its last newline, an unknown header
    // number, unknown or incomplete lines, a bad or trailing escape, a record without a backend
    // line, and a second backend line.
    EXPECT_THROW(ParseDesktopState(damaged), Error) << damaged;
  }
  testing::TempFolder folder;
  WriteFileAtomically(folder.file("bad.state"), "garbage");
  EXPECT_THROW(LoadDesktopState(folder.file("bad.state")), Error);
}

}  // namespace
}  // namespace pictaro
