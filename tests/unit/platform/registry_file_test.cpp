/*
 * Tests RegistryFile, a store of registry keys and values kept as a regedit-style text file, along
 * with TRegConfig and the user-level helpers built on it. Each fixture test gets a fresh scratch
 * folder and a RegistryFile pointed at Pictaro/registry.reg inside it, a file that does not exist
 * until a write or PutFile puts bytes there. Exact comparisons of file text show that writes
 * change only the lines they must and keep the file's header, line ends and byte order mark.
 * Forked processes show that concurrent writers lose nothing and that a killed writer leaves a
 * file that parses.
 */
#include "platform/registry_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/settings/reg_config.h"
#include "platform/autostart.h"
#include "scratch_folder.h"

namespace pictaro {
namespace {

constexpr char kPictaro[] = "Software\\Pictaro";
constexpr char kDesktop[] = "Control Panel\\Desktop";

void Put(const std::string& path, const std::string& bytes) {
  // Truncates and rewrites directly, not atomically, to place hand-made content before a
  // RegistryFile reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class RegistryFileTest : public ::testing::Test {
 protected:
  // The path lies in a subfolder that only a write or PutFile creates.
  std::string Path() const { return scratch_.path() + "/Pictaro/registry.reg"; }
  RegistryFile& File() { return file_; }
  void PutFile(const std::string& bytes) {
    ::mkdir((scratch_.path() + "/Pictaro").c_str(), 0700);
    Put(Path(), bytes);
  }

  // scratch_ is declared before file_, so it is built first and Path() already has a folder when
  // file_ is initialised; swapping the two would read an unconstructed member.
  testing::ScratchFolder scratch_;
  RegistryFile file_{Path()};
};

TEST_F(RegistryFileTest, MissingFileHasNothingAndReadingCreatesNothing) {
  EXPECT_FALSE(File().getValue(kPictaro, "Transparency"));
  EXPECT_FALSE(File().keyExists(kPictaro));
  EXPECT_FALSE(File().deleteValue(kPictaro, "Transparency"));
  // Reads and a delete that finds nothing must not create the file.
  EXPECT_FALSE(FileExists(Path()));
}

TEST_F(RegistryFileTest, FirstWriteCreatesAnExportStyleFile) {
  File().createKey(kPictaro);
  EXPECT_TRUE(File().keyExists(kPictaro));
  // Key lookup ignores case and matches whole path parts: 'software' is a parent of the created
  // key, while 'Soft' is only a prefix of its first part and is not a key.
  EXPECT_TRUE(File().keyExists("software"));
  EXPECT_FALSE(File().keyExists("Soft"));
  File().setValue(kPictaro, "Transparency", RegValue::Dword(63));
  File().setValue(kPictaro, "AlbumsPath", RegValue::String("/home/ann/Albums/"));
  File().writeString(kDesktop, "Wallpaper", "/home/ann/sea.jpg");
  // Dwords are written as eight lowercase hex digits (63 becomes 0000003f), lines end in CR LF,
  // and a blank line separates key sections.
  EXPECT_EQ(Get(Path()),
            "REGEDIT4\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n"
            "\"Transparency\"=dword:0000003f\r\n"
            "\"AlbumsPath\"=\"/home/ann/Albums/\"\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
            "\"Wallpaper\"=\"/home/ann/sea.jpg\"\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((scratch_.path() + "/Pictaro").c_str(), &st), 0);
  // The folder created by the first write is private to its owner.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RegistryFileTest, EveryTypeRoundTrips) {
  // Raw type numbers let the list include data that does not fit its type's usual text form, such
  // as one byte under type 4 or a type 1 string with embedded zeros; each must read back byte for
  // byte.
  const std::vector<std::pair<std::string, RegValue>> values = {
      {"Plain", RegValue::String("C:\\Albums \"new\"")},
      {"Empty", RegValue::String("")},
      {"Lines", RegValue::String("one\r\ntwo")},
      {"Expand", RegValue::String("%HOME%/Albums", RegType::kExpandSz)},
      {"Dword", RegValue::Dword(0xFFFFFFFF)},
      {"ShortDword", RegValue{4, std::string("\x01", 1)}},
      {"Binary", RegValue{3, std::string("\x00\xff\x10", 3)}},
      {"NoData", RegValue{3, ""}},
      {"Multi", RegValue{7, std::string("a\0b\0\0", 5)}},
      {"Qword", RegValue{11, std::string(8, '\x7f')}},
      {"Long", RegValue{3, std::string(300, '\xab')}},
      {"", RegValue::String("the default value")},
      {"Sz with zero", RegValue{1, std::string("a\0b\0", 4)}},
  };
  for (const auto& [name, value] : values) File().setValue(kPictaro, name, value);
  // A fresh instance on the same path reads the values back from the file.
  RegistryFile again(Path());
  for (const auto& [name, value] : values) {
    const auto read = again.getValue(kPictaro, name);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(*read, value) << name;
  }
  const std::string text = Get(Path());
  EXPECT_NE(text.find("\"Plain\"=\"C:\\\\Albums \\\"new\\\"\"\r\n"), std::string::npos) << text;
  // An expand string in a REGEDIT4 file is listed as one byte per character followed by a
  // terminating 00.
  EXPECT_NE(text.find("\"Expand\"=hex(2):25,48,4f,4d,45,25,2f,41,6c,62,75,6d,73,00\r\n"),
            std::string::npos);
  // A string containing CR LF is written as hex(1) bytes rather than quoted.
  EXPECT_NE(text.find("\"Lines\"=hex(1):6f,6e,65,0d,0a,74,77,6f,00\r\n"), std::string::npos);
  EXPECT_NE(text.find("\"Qword\"=hex(b):"), std::string::npos);
  // The value with the empty name is written as @.
  EXPECT_NE(text.find("@=\"the default value\""), std::string::npos);
  EXPECT_NE(text.find("\"NoData\"=hex:\r\n"), std::string::npos);
  // Long hex lists continue over lines ending in a backslash, as regedit writes them.
  EXPECT_NE(text.find("ab,\\\r\n  ab,"), std::string::npos);
  // readString returns the expand string's text without its terminating zero.
  EXPECT_EQ(again.readString(kPictaro, "Expand"), "%HOME%/Albums");
}

TEST_F(RegistryFileTest, NamesCompareWithoutCaseAndKeepTheirSpelling) {
  PutFile("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n\"AddShadow\"=dword:00000001\r\n");
  // Key and value names match in any case; the write replaces the value but keeps the spelling
  // already in the file.
  EXPECT_EQ(File().readDword("SOFTWARE\\pictaro", "ADDSHADOW", 7), 1u);
  File().writeDword("software\\PICTARO", "addshadow", 0);
  EXPECT_EQ(Get(Path()),
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n\"AddShadow\"=dword:00000000\r\n");
  EXPECT_TRUE(File().deleteValue(kPictaro, "ADDSHADOW"));
  // Deleting removes the whole value line and leaves the key header in place.
  EXPECT_EQ(Get(Path()), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n");
  EXPECT_TRUE(File().keyExists(kPictaro));  // the key stays without values
}

TEST_F(RegistryFileTest, DamagedAndUnknownLinesAreKeptAndDoNotHideGoodValues) {
  const std::string handmade =
      "REGEDIT4\n"
      "; written by hand\n"
      "stray text before any key\n"
      "\"Orphan\"=dword:00000001\n"
      "[HKEY_CURRENT_USER\\Software\\Pictaro]\n"
      "\"Good\"=dword:00000005\n"
      "\"Bad\"=dword:zz\n"
      "\"Broken\n"
      "\"Str\"=\"unterminated\n"
      "\"Hex\"=hex:01,0\n"
      "\"Gone\"=-\n"
      "\xff\xfe\x01garbage\n"
      "\"Text\"=\"fine\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Pictaro]\n"
      "\"Good\"=dword:00000009\n"
      "[-HKEY_CURRENT_USER\\Software\\Old]\n"
      "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
      "\"Wallpaper\"=\"/a.jpg\"";  // no final line end
  PutFile(handmade);
  // Good values are found despite the damaged lines around them; the HKEY_LOCAL_MACHINE section is
  // a different root, so its Good is not read.
  EXPECT_EQ(File().readDword(kPictaro, "Good", 0), 5u);
  EXPECT_EQ(File().readString(kPictaro, "Text"), "fine");
  EXPECT_EQ(File().readString(kDesktop, "Wallpaper"), "/a.jpg");
  // Each of these is unreadable as written, lies before any key, or marks a deletion, so each
  // reads as missing.
  for (const char* name : {"Bad", "Broken", "Str", "Hex", "Gone", "Orphan"})
    EXPECT_FALSE(File().getValue(kPictaro, name)) << name;
  // A header starting with [- names a key to delete, not one that exists.
  EXPECT_FALSE(File().keyExists("Software\\Old"));

  File().writeDword(kPictaro, "Good", 6);
  // Bad gets a new line even though its damaged line remains.
  File().writeDword(kPictaro, "Bad", 7);
  File().writeString(kDesktop, "WallpaperStyle", "2");
  EXPECT_EQ(File().readDword(kPictaro, "Good", 0), 6u);
  EXPECT_EQ(File().readDword(kPictaro, "Bad", 0), 7u);
  EXPECT_EQ(File().readString(kDesktop, "WallpaperStyle"), "2");
  std::string expected = handmade;
  // 21 is the length of the old Good line, which is swapped in place for the new one.
  expected.replace(expected.find("\"Good\"=dword:00000005"), 21, "\"Good\"=dword:00000006");
  // Adding 14, the length of the Text line with its newline, puts the new Bad line right after it,
  // at the end of the Pictaro section and before the next header.
  expected.replace(expected.find("\"Text\"=\"fine\"\n") + 14, 0, "\"Bad\"=dword:00000007\n");
  // The file had no final line end, so appending first ends the Wallpaper line; the new line ends
  // in LF like the rest of the file.
  expected += "\n\"WallpaperStyle\"=\"2\"\n";
  EXPECT_EQ(Get(Path()), expected);
}

TEST_F(RegistryFileTest, LongHexValuesContinueOverLines) {
  PutFile(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n"
      "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,2f,00,e9,00,3d,d8,\\\r\n"
      "  00,de,00,00\r\n"
      "\"After\"=dword:00000001\r\n");
  // In a "Version 5.00" file the bytes of hex(2) strings are UTF-16LE.
  EXPECT_EQ(File().readString(kPictaro, "Path"), "%HOME%/\xc3\xa9\xf0\x9f\x98\x80");
  // The continuation line was joined to Path, so the value after it is still read.
  EXPECT_EQ(File().readDword(kPictaro, "After", 0), 1u);
  // The rewrite keeps this file's UTF-16LE form: "%A%" becomes three two-byte characters plus a
  // two-byte zero.
  File().setValue(kPictaro, "Path", RegValue::String("%A%", RegType::kExpandSz));
  EXPECT_EQ(Get(Path()),
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n"
            "\"Path\"=hex(2):25,00,41,00,25,00,00,00\r\n"
            "\"After\"=dword:00000001\r\n");
}

TEST_F(RegistryFileTest, LastDuplicateCountsAndAWriteLeavesOne) {
  PutFile(
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pictaro]\n\"A\"=dword:00000001\n\"B\"=\"b\"\n"
      "\n[HKEY_CURRENT_USER\\software\\pictaro]\n\"a\"=dword:00000002\n");
  // The same key appears twice with different case, and the later section's a wins over the
  // earlier A.
  EXPECT_EQ(File().readDword(kPictaro, "A", 0), 2u);
  EXPECT_EQ(File().readString(kPictaro, "b"), "b");
  // The write drops the earlier duplicate line and updates the later one, leaving a single value.
  File().writeDword(kPictaro, "A", 3);
  EXPECT_EQ(Get(Path()),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pictaro]\n\"B\"=\"b\"\n"
            "\n[HKEY_CURRENT_USER\\software\\pictaro]\n\"a\"=dword:00000003\n");
  File().writeDword(kPictaro, "C", 4);  // new values go to the last section of the key
  EXPECT_NE(Get(Path()).find("\"a\"=dword:00000003\n\"C\"=dword:00000004\n"), std::string::npos);
}

TEST_F(RegistryFileTest, ByteOrderMarkIsSkippedAndKept) {
  PutFile("\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n\"A\"=\"x\"\r\n");
  EXPECT_EQ(File().readString(kPictaro, "A"), "x");
  File().writeString(kPictaro, "A", "y");
  // The byte order mark stays at the start of the rewritten file.
  EXPECT_EQ(Get(Path()), "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n\"A\"=\"y\"\r\n");
}

TEST_F(RegistryFileTest, RandomBytesNeverCrash) {
  std::uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string bytes = "[HKEY_CURRENT_USER\\Software\\Pictaro]\n\"A\"=hex(2):";
    for (int i = 0; i < 200; ++i) {
      // A linear congruential step on a uint32_t wraps modulo 2^32, so the bytes are the same on
      // every run; the high bits choose the character.
      seed = seed * 1103515245 + 12345;
      const char alphabet[] = "\"\\[]=:,@0123456789abcdefhex()dword\r\n \t\xff";
      // sizeof alphabet - 1 leaves out the terminating NUL.
      bytes += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    PutFile(bytes);
    (void)File().getValue(kPictaro, "A");
    (void)File().keyExists(kPictaro);
    if (round % 10 != 0) continue;  // writes cost an fsync each
    // Only every tenth round writes, 20 writes in all.
    File().writeDword(kPictaro, "Z", static_cast<std::uint32_t>(round));
    EXPECT_EQ(File().readDword(kPictaro, "Z", 0), static_cast<std::uint32_t>(round));
  }
}

TEST_F(RegistryFileTest, UnwritablePlaceThrowsFileError) {
  // The path names the scratch folder itself, a directory, so a read finds nothing and a write
  // must fail.
  RegistryFile blocked(scratch_.path());  // a folder where the file should be
  EXPECT_FALSE(blocked.getValue(kPictaro, "A"));
  EXPECT_THROW(blocked.writeDword(kPictaro, "A", 1), FileError);
  // TRegConfig on the same blocked path must turn the store's failure into an Error.
  TRegConfig config(std::make_shared<RegistryFile>(scratch_.path()), nullptr);
  try {
    config.SetTransparency(1);
    FAIL();
  } catch (const Error& e) {
    // The store's own reason follows: which file, and why it could not be written.
    EXPECT_EQ(std::string(e.what()).rfind("Failed to set data for 'Transparency': ", 0), 0u)
        << e.what();
    EXPECT_NE(std::string(e.what()).find(scratch_.path()), std::string::npos) << e.what();
  }
}

// Each process writes its own 500 values while the other writes its own: nothing may be lost.
TEST_F(RegistryFileTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 500;
  // The key exists before the fork, so both children start from an existing file.
  File().createKey(kPictaro);
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = ::fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      // Each child opens its own instance, so the two share only the file on disk.
      RegistryFile mine(Path());
      // status stays 0 on success; 2 means a read missed the child's own first value, and 3 means
      // a call threw.
      int status = 0;
      try {
        for (int i = 0; i < kWrites; ++i) {
          mine.writeDword(kPictaro, "P" + std::to_string(p) + "_" + std::to_string(i),
                          static_cast<std::uint32_t>(i));
          // Readers in the middle of the other's writes always see a whole file.
          if (mine.readDword(kPictaro, "P" + std::to_string(p) + "_0", 999) != 0) status = 2;
        }
        mine.writeString(kDesktop, "Wallpaper", "/p" + std::to_string(p));
      } catch (...) {
        status = 3;
      }
      ::_exit(status);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // All 1000 values must be present once both children have exited.
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kWrites; ++i)
      ASSERT_EQ(File().readDword(kPictaro, "P" + std::to_string(p) + "_" + std::to_string(i), 9999),
                static_cast<std::uint32_t>(i))
          << p << " " << i;
  const std::string wallpaper = File().readString(kDesktop, "Wallpaper");
  // Both children wrote Wallpaper; either may win, but the value must be one whole write.
  EXPECT_TRUE(wallpaper == "/p0" || wallpaper == "/p1") << wallpaper;
}

TEST_F(RegistryFileTest, KillInTheMiddleOfWritesLeavesAFileThatParses) {
  File().createKey(kPictaro);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RegistryFile mine(Path());
    // The child writes forever and stops only when killed.
    for (int i = 0;; ++i) mine.writeDword(kPictaro, "K" + std::to_string(i), static_cast<std::uint32_t>(i));
  }
  // Let it write for a while, then kill it without warning.
  for (int waited = 0; waited < 200; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A fresh instance on each poll waits, for up to 200 polls of 5 ms, until K30 has been
    // written.
    if (RegistryFile(Path()).valueExists(kPictaro, "K30")) break;
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  // Values were written one after the other: every one before the last is there, and every line
  // of the file is understood.
  int written = 0;
  while (File().valueExists(kPictaro, "K" + std::to_string(written))) ++written;
  // written counts values from K0 up to the first gap.
  EXPECT_GT(written, 30);
  std::istringstream lines(Get(Path()));
  std::string line;
  int values = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("\"K", 0) == 0) {
      ++values;
      EXPECT_NE(line.find("\"=dword:"), std::string::npos) << line;
    }
  }
  // Equal counts mean no K line lies past the first gap, and each one found has the dword form.
  EXPECT_EQ(values, written);
  // The lock died with the process: the next write goes through at once.
  File().writeDword(kPictaro, "After", 1);
  EXPECT_EQ(File().readDword(kPictaro, "After", 0), 1u);
}

TEST_F(RegistryFileTest, ReadsSeeEveryWriteOfAnotherInstance) {
  RegistryFile other(Path());
  File().writeDword(kPictaro, "T", 1);
  // Each instance sees the other's latest write, so reads do not rely on a copy kept from earlier.
  EXPECT_EQ(other.readDword(kPictaro, "T", 0), 1u);
  other.writeDword(kPictaro, "T", 2);
  EXPECT_EQ(File().readDword(kPictaro, "T", 0), 2u);
}

// The settings on the real file format: the stored text decides what a read gives.
TEST_F(RegistryFileTest, SettingsReadFromAHandEditedFile) {
  PutFile(
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n"
      "\"ChangeInterval\"=\"60\"\r\n"
      "\"IntervalCW\"=\"1440\"\r\n"
      "\"AddShadow\"=dword:00000005\r\n"
      "\"AlbumsPath\"=hex(2):2f,61,6c,62,75,6d,73,00\r\n"
      "\"OriginalWp\"=dword:00000001\r\n");
  // TRegConfig reads through the store, and the assertions pin down each getter's outcome for the
  // type stored.
  TRegConfig config(std::make_shared<RegistryFile>(Path()), nullptr);
  auto message = [](auto&& read) -> std::string {
    try {
      read();
    } catch (const Error& e) {
      return e.what();
    }
    return "<no error>";
  };
  // ChangeInterval and IntervalCW are both stored as quoted strings, yet their getters report
  // different errors.
  EXPECT_EQ(message([&] { config.GetChangeInterval(); }), "Invalid data type for 'ChangeInterval'");
  EXPECT_EQ(message([&] { config.GetIntervalCW(); }), "Failed to get data for 'IntervalCW'");
  // Transparency is absent from the file.
  EXPECT_EQ(message([&] { config.GetTransparency(); }), "Failed to get data for 'Transparency'");
  EXPECT_EQ(message([&] { config.GetOriginalWp(); }), "Invalid data type for 'OriginalWp'");
  // AddShadow holds 5 and reads as true.
  EXPECT_TRUE(config.GetAddShadow());
  // The hex(2) bytes of AlbumsPath are read as a string without the terminating zero.
  EXPECT_EQ(config.GetAlbumsPath(), "/albums/");
}

TEST(UserRegistryTest, LivesInTheConfigHome) {
  testing::ScratchFolder scratch;
  ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
  // The registry file lies under $XDG_CONFIG_HOME/Pictaro.
  EXPECT_EQ(UserRegistryPath(), scratch.path() + "/Pictaro/registry.reg");
  auto config = OpenUserRegConfig();
  // Opening the config creates the file before any setting is written.
  EXPECT_TRUE(FileExists(scratch.path() + "/Pictaro/registry.reg"));  // the key was created
  config->SetTransparency(191);
  EXPECT_EQ(RegistryFile(UserRegistryPath()).readDword(kPictaro, "Transparency", 0), 191u);
  EXPECT_FALSE(config->IsAutoRun());
  config->SetAutoRun(true);
  EXPECT_TRUE(config->IsAutoRun());
  // Autorun is kept as a desktop entry in the autostart folder under the same config home.
  EXPECT_TRUE(FileExists(scratch.path() + "/autostart/Pictaro.desktop"));
  config->SetAutoRun(false);
  EXPECT_FALSE(config->IsAutoRun());
  ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace pictaro
