// Every kind of file Pictaro writes, met in every state a user's disk can hold it in: missing,
// unreadable, read-only, a symbolic link, a folder in its place, UTF-16 text, far too large.
// After each write the file's bytes are either exactly as before (the write failed with
// FileError) or hold the new content (the write succeeded), and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/library/list_file.h"
#include "model/core/bitmap.h"
#include "model/core/error.h"
#include "model/core/text_file.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/ini_file.h"
#include "platform/registry_file.h"
#include "tests/support/temp_folder.h"

namespace pictaro {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr char kPictaro[] = "Software\\Pictaro";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

Bitmap Picture(int width, int height, std::uint32_t colour, bool alpha) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
  if (alpha) bitmap.fillAlpha(200);
  return bitmap;
}

bool PictureIs(const std::string& path, std::uint32_t colour) {
  Bitmap bitmap;
  LoadPictureByExtension(path, bitmap);
  return !bitmap.empty() && bitmap.pixel(0, 0) == colour;
}

// One kind of file: the text (UTF-8) it holds before the write, when it is a text file; the
// write; and whether a file holds what the write wrote (and, for text files, kept the old).
struct Kind {
  const char* name;
  const char* file;
  std::string oldText;  // empty: a picture, seeded by `seed`
  std::function<void(const std::string&)> seed;
  std::function<void(const std::string&)> write;
  std::function<bool(const std::string&)> holdsNew;
  std::function<bool(const std::string&)> keptOld;  // a text file updated in place, not replaced
  bool settings;  // INI or registry text: read in UTF-16 and refused when too large
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"registry", "registry.reg",
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n\"Old\"=\"kept\"\r\n", nullptr,
       [](const std::string& path) { RegistryFile(path).writeString(kPictaro, "New", "written"); },
       [](const std::string& path) { return RegistryFile(path).readString(kPictaro, "New") == "written"; },
       [](const std::string& path) { return RegistryFile(path).readString(kPictaro, "Old") == "kept"; },
       true},
      {"layout", "3.ini", "[main]\r\nLayersCount=2\r\n", nullptr,
       [](const std::string& path) { IniFile(path).writeString("main", "OffsetX", "40"); },
       [](const std::string& path) { return IniFile(path).readInteger("main", "OffsetX", 0) == 40; },
       [](const std::string& path) { return IniFile(path).readInteger("main", "LayersCount", 0) == 2; },
       true},
      {"list", "photos.lis", "/home/ann/a.jpg\r\n", nullptr,
       [](const std::string& path) { WriteListFile(path, {"/home/ann/b.jpg"}); },
       [](const std::string& path) {
         return ReadListFile(path) == std::vector<std::string>{"/home/ann/b.jpg"};
       },
       nullptr, false},
      {"mark", "mark.png", "",
       [](const std::string& path) { SavePng(path, Picture(8, 6, 0x0000FF, true)); },
       [](const std::string& path) { SavePng(path, Picture(8, 6, 0x00FF00, true)); },
       [](const std::string& path) { return PictureIs(path, 0x00FF00); }, nullptr, false},
      {"wallpaper", "Pictaro.bmp", "",
       [](const std::string& path) { SaveBmp24(path, Picture(8, 6, 0x0000FF, false)); },
       [](const std::string& path) { SaveBmp24(path, Picture(8, 6, 0x00FF00, false)); },
       [](const std::string& path) { return PictureIs(path, 0x00FF00); }, nullptr, false},
  };
  return kinds;
}

enum class Outcome { kWritten, kRefused, kNotApplicable };

// One state: how the file is put in that state, and what a write must do to it.
struct State {
  const char* name;
  std::function<void(const Kind&, const std::string& path, const TempFolder&)> make;
  std::function<Outcome(const Kind&)> expect;
};

void Seed(const Kind& kind, const std::string& path) {
  if (kind.seed) kind.seed(path);
  else WriteBytes(path, kind.oldText);
}

const std::vector<State>& States() {
  static const std::vector<State> states = {
      {"missing", [](const Kind&, const std::string&, const TempFolder&) {},
       [](const Kind&) { return Outcome::kWritten; }},
      {"unreadable",
       [](const Kind& kind, const std::string& path, const TempFolder&) {
         Seed(kind, path);
         ::chmod(path.c_str(), 0);
       },
       [](const Kind&) { return Outcome::kRefused; }},
      {"read_only",
       [](const Kind& kind, const std::string& path, const TempFolder&) {
         Seed(kind, path);
         ::chmod(path.c_str(), 0444);
       },
       [](const Kind&) { return Outcome::kRefused; }},
      {"symlink",  // dotfiles kept in another folder and linked in, by a relative link
       [](const Kind& kind, const std::string& path, const TempFolder& folder) {
         const std::string target = folder.MakeFolder("dotfiles") + "/" + kind.file;
         Seed(kind, target);
         fs::create_symlink(std::string("../dotfiles/") + kind.file, path);
       },
       [](const Kind&) { return Outcome::kWritten; }},
      {"folder",
       [](const Kind&, const std::string& path, const TempFolder&) {
         fs::create_directory(path);
         WriteBytes(path + "/inside", "x");
       },
       [](const Kind&) { return Outcome::kRefused; }},
      {"utf16",
       [](const Kind& kind, const std::string& path, const TempFolder&) {
         WriteBytes(path, EncodeText(path, TextFile{TextEncoding::kUtf16Le, kind.oldText}));
       },
       [](const Kind& kind) { return kind.settings ? Outcome::kWritten : Outcome::kNotApplicable; }},
      {"too_large",
       [](const Kind& kind, const std::string& path, const TempFolder&) {
         std::string text = kind.oldText;
         while (text.size() <= kMaxSettingsFileBytes) text += ";" + std::string(1000, 'x') + "\r\n";
         WriteBytes(path, text);
       },
       [](const Kind& kind) { return kind.settings ? Outcome::kRefused : Outcome::kNotApplicable; }},
  };
  return states;
}

// Everything below the folder: relative path -> what it is ("<folder>", "-> target" for links,
// or the mode, size and a hash of a file's bytes). The registry's lock file is not the user's
// data and is left out.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (name.ends_with(".lock")) continue;
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      files[name] = "<folder>";
    } else {
      const std::string bytes = ReadBytes(entry.path().string());
      struct stat st {};
      ::stat(entry.path().c_str(), &st);
      files[name] = "mode " + std::to_string(st.st_mode & 07777) + ", " +
                    std::to_string(bytes.size()) + " bytes, hash " +
                    std::to_string(std::hash<std::string>{}(bytes));
    }
  }
  return files;
}

void PrintTo(const State& state, std::ostream* out) { *out << state.name; }

class FileStates : public ::testing::TestWithParam<State> {};

TEST_P(FileStates, WriteLeavesTheBytesAsTheyWereOrWritesThemWhole) {
  const State& state = GetParam();
  for (const Kind& kind : Kinds()) {
    const Outcome expected = state.expect(kind);
    if (expected == Outcome::kNotApplicable) continue;
    SCOPED_TRACE(std::string(kind.name) + " " + state.name);
    TempFolder folder;
    const std::string albums = folder.MakeFolder("albums");
    const std::string path = albums + "/" + kind.file;
    state.make(kind, path, folder);
    const auto before = Snapshot(folder.path());

    bool refused = false;
    try {
      kind.write(path);
    } catch (const FileError& error) {
      refused = true;
      if (expected == Outcome::kWritten) ADD_FAILURE() << "refused: " << error.what();
    }
    if (expected == Outcome::kRefused) {
      EXPECT_TRUE(refused) << "the write went through";
      EXPECT_EQ(Snapshot(folder.path()), before) << "a refused write changed the folder";
      continue;
    }
    EXPECT_TRUE(kind.holdsNew(path));
    if (kind.keptOld && std::string(state.name) != "missing") EXPECT_TRUE(kind.keptOld(path));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(albums))
      names.push_back(entry.path().filename().string());
    const std::vector<std::string> expectedNames = {kind.file};
    // The registry keeps its lock file beside it; nothing else may be left there.
    std::erase(names, std::string(kind.file) + ".lock");
    EXPECT_EQ(names, expectedNames);
    if (std::string(state.name) == "symlink") {
      EXPECT_TRUE(fs::is_symlink(path)) << "the link was replaced by a file";
      EXPECT_TRUE(kind.holdsNew(folder.file("dotfiles/") + kind.file));
    }
    if (std::string(state.name) == "utf16") {
      // Still UTF-16 all through, with the old lines and their CR LF line ends.
      const std::string bytes = ReadBytes(path);
      const TextFile file = DecodeText(path, bytes);
      EXPECT_EQ(file.encoding, TextEncoding::kUtf16Le);
      EXPECT_EQ(EncodeText(path, file), bytes);
      EXPECT_EQ(file.text.substr(0, kind.oldText.size()), kind.oldText);
      EXPECT_EQ(file.text.find('\n'), file.text.find("\r\n") + 1);
      EXPECT_EQ(file.text.find("\r\n\n"), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryState, FileStates, ::testing::ValuesIn(States()),
                         [](const auto& info) { return std::string(info.param.name); });

// UTF-16 settings read like UTF-8 ones, in both byte orders; UTF-16 that would not survive a
// rewrite reads as nothing and is never written.
TEST(Utf16Settings, ReadInBothByteOrdersAndDamagedOnesAreNotRewritten) {
  TempFolder folder;
  for (const TextEncoding encoding : {TextEncoding::kUtf16Le, TextEncoding::kUtf16Be}) {
    const std::string ini = folder.file("a.ini");
    WriteBytes(ini, EncodeText(ini, TextFile{encoding, "[main]\r\nName=Gärten\r\n"}));
    EXPECT_EQ(IniFile(ini).readString("main", "Name", ""), "Gärten");
    const std::string reg = folder.file("r.reg");
    WriteBytes(reg, EncodeText(reg, TextFile{encoding, "Windows Registry Editor Version 5.00\r\n\r\n"
                                                       "[HKEY_CURRENT_USER\\Software\\Pictaro]\r\n"
                                                       "\"Transparency\"=dword:00000080\r\n"}));
    EXPECT_EQ(RegistryFile(reg).readDword(kPictaro, "Transparency", 0), 0x80u);
  }
  const std::string damaged = folder.file("odd.ini");
  const std::string bytes = std::string("\xFF\xFE[\0m\0]\0\r\0\n\0k\0=\0" "1\0\x00\xD8", 20);
  WriteBytes(damaged, bytes);
  IniFile ini(damaged);
  EXPECT_EQ(ini.readInteger("m", "k", 7), 7);
  EXPECT_THROW(ini.writeString("m", "k", "2"), FileError);
  EXPECT_EQ(ReadBytes(damaged), bytes);
  // A value that is not UTF-8 cannot go into a UTF-16 file: refused, not written as 8-bit.
  const std::string utf16 = folder.file("b.ini");
  WriteBytes(utf16, EncodeText(utf16, TextFile{TextEncoding::kUtf16Le, "[m]\r\n"}));
  const std::string kept = ReadBytes(utf16);
  EXPECT_THROW(IniFile(utf16).writeString("m", "Path", "/photos/\xE9t\xE9"), FileError);
  EXPECT_EQ(ReadBytes(utf16), kept);
}

}  // namespace
}  // namespace pictaro
