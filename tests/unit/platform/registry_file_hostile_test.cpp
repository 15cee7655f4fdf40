// Hand-edited registry files that the registry_file fuzz target found mishandled.
#include <gtest/gtest.h>

#include <string>

#include "model/core/file_io.h"
#include "platform/registry_file.h"
#include "scratch_folder.h"

namespace pictaro {
namespace {

constexpr char kPictaro[] = "Software\\Pictaro";

// A hex list whose last line keeps a stray continuation backslash took the value line that a
// write put after it into itself: the written value was lost and the list became unreadable.
TEST(RegistryFileHostile, ValueWrittenAfterAHexListWithAStrayBackslashIsKept) {
  testing::ScratchFolder folder;
  const std::string path = folder.path() + "/registry.reg";
  WriteFileAtomically(path,
                      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Pictaro]\n"
                      "\"Path\"=hex(2):25,48,\\\n");
  RegistryFile file(path);
  RegValue path2;  // the bytes as listed: no terminating zero
  path2.type = static_cast<std::uint32_t>(RegType::kExpandSz);
  path2.data = "%H";
  ASSERT_EQ(file.getValue(kPictaro, "Path"), path2);
  file.writeDword(kPictaro, "Transparency", 7);
  EXPECT_EQ(file.readDword(kPictaro, "Transparency", 0), 7u);
  EXPECT_EQ(file.getValue(kPictaro, "Path"), path2);
  file.writeString(kPictaro, "AlbumsPath", "/a/");
  EXPECT_EQ(file.readString(kPictaro, "AlbumsPath"), "/a/");
  EXPECT_EQ(file.readDword(kPictaro, "Transparency", 0), 7u);
}

TEST(RegistryFileHostile, KeyHeaderAfterAStrayBackslashStillStartsItsKey) {
  testing::ScratchFolder folder;
  const std::string path = folder.path() + "/registry.reg";
  WriteFileAtomically(path,
                      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Pictaro]\n"
                      "\"Bin\"=hex:01,02,\\\n"
                      "  03,04,\\\n"
                      "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                      "\"Wallpaper\"=\"/w.jpg\"\n");
  const RegistryFile file(path);
  RegValue bin;
  bin.type = static_cast<std::uint32_t>(RegType::kBinary);
  bin.data = std::string("\x01\x02\x03\x04", 4);
  EXPECT_EQ(file.getValue(kPictaro, "Bin"), bin);
  EXPECT_EQ(file.readString("Control Panel\\Desktop", "Wallpaper"), "/w.jpg");
}

}  // namespace
}  // namespace pictaro
