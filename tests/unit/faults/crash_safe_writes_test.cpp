// Writers killed with SIGKILL at random moments while they rewrite the files Pictaro keeps: the
// registry file, a list file, a layout file, "mark.png" and "Pictaro.bmp", and the registry and
// a layout file reached through a symbolic link. Every file is
// rewritten as a whole generation at a time; after each kill the file must parse and hold one
// whole generation, never an older one than before the kill, never a mixture or nothing.
// Also: two processes writing different registry values 10 000 times lose none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/library/list_file.h"
#include "model/core/bitmap.h"
#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "model/settings/layers_info.h"
#include "platform/registry_file.h"

namespace pictaro {
namespace {

constexpr char kPictaro[] = "Software\\Pictaro";
constexpr int kKillsPerFile = 220;

// A private folder, memory-backed when the machine has /dev/shm: what is tested is the atomic
// replacement and the lock, which behave the same there, and the test stays fast.
class FaultFolder {
 public:
  FaultFolder() {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/pictaro-faults-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
  }
  ~FaultFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FaultFolder(const FaultFolder&) = delete;
  FaultFolder& operator=(const FaultFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One kind of file: how generation g is written, and which generation a file holds (nothing
// when it holds no whole generation; a parse failure throws).
struct FileKind {
  const char* name;
  const char* file;
  std::function<void(const std::string&, int)> write;
  std::function<std::optional<int>(const std::string&)> read;
  // Written through a symbolic link to a file in another folder, as dotfiles kept in a
  // repository are: the link must stay a link and its target hold the generations.
  bool linked = false;
};

// Test names and failure messages show the kind's name, not its bytes.
void PrintTo(const FileKind& kind, std::ostream* out) { *out << kind.name; }

// ---- registry file: one long string value; another value must survive every write ----------

std::string RegistryPayload(int g) {
  return std::string(3000, static_cast<char>('a' + g % 26)) + "#" + std::to_string(g);
}

std::optional<int> RegistryGeneration(const std::string& path) {
  const RegistryFile file(path);
  if (file.readString(kPictaro, "Keep") != "kept") return std::nullopt;
  const std::string text = file.readString(kPictaro, "Generation");
  const auto hash = text.find('#');
  if (hash == std::string::npos) return std::nullopt;
  const int g = std::stoi(text.substr(hash + 1));
  return text == RegistryPayload(g) ? std::optional<int>(g) : std::nullopt;
}

// ---- list file: 300 paths of one generation ----------------------------------------------

std::vector<std::string> ListLines(int g) {
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i)
    lines.push_back("/home/ann/Pictures/" + std::to_string(g) + "/photo " + std::to_string(i) + ".jpg");
  return lines;
}

std::optional<int> ListGeneration(const std::string& path) {
  const std::vector<std::string> lines = ReadListFile(path);
  if (lines.empty()) return std::nullopt;
  const std::string prefix = "/home/ann/Pictures/";
  const int g = std::stoi(lines.front().substr(prefix.size()));
  return lines == ListLines(g) ? std::optional<int>(g) : std::nullopt;
}

// ---- layout file: 40 slots saved in one batch ----------------------------------------------

constexpr int kLayoutSlots = 40;

void WriteLayout(const std::string& path, int g) {
  TLayersInfo layout(path);
  IniFile::Batch save = layout.BeginSave();
  layout.SetLayersCount(kLayoutSlots);
  layout.SetOffsetX(g);
  layout.SetOffsetY(-g);
  for (int i = 0; i < kLayoutSlots; ++i)
    layout.WriteLayer(i, TRect{g, i, 100 + i, g}, "Frames/" + std::to_string(g) + ".png");
  save.commit();
}

std::optional<int> LayoutGeneration(const std::string& path) {
  const TLayersInfo layout(path);
  const IniFile::Batch read = layout.BeginRead();
  const int g = layout.GetOffsetX();
  if (layout.GetLayersCount() != kLayoutSlots || layout.GetOffsetY() != -g) return std::nullopt;
  for (int i = 0; i < kLayoutSlots; ++i) {
    TRect box;
    std::string fn;
    layout.ReadLayer(i, box, fn);
    if (box.left != g || box.top != i || box.right != 100 + i || box.bottom != g ||
        fn != "Frames/" + std::to_string(g) + ".png")
      return std::nullopt;
  }
  return g;
}

// ---- pictures: one colour per generation ---------------------------------------------------

Bitmap GenerationPicture(int width, int height, int g, bool alpha) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, static_cast<std::uint32_t>(g) & 0xFFFFFF);
  if (alpha) bitmap.fillAlpha(200);
  return bitmap;
}

std::optional<int> PictureGeneration(const std::string& path, int width, int height, bool alpha) {
  Bitmap bitmap;
  LoadPictureByExtension(path, bitmap);
  if (bitmap.width() != width || bitmap.height() != height || bitmap.hasAlpha() != alpha)
    return std::nullopt;
  const int g = static_cast<int>(bitmap.pixel(0, 0));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (bitmap.pixel(x, y) != static_cast<std::uint32_t>(g) || bitmap.alphaAt(x, y) != (alpha ? 200 : 255))
        return std::nullopt;
  return g;
}

const std::vector<FileKind>& Kinds() {
  static const std::vector<FileKind> kinds = {
      {"registry", "registry.reg",
       [](const std::string& path, int g) {
         RegistryFile(path).writeString(kPictaro, "Generation", RegistryPayload(g));
       },
       RegistryGeneration},
      {"list", "photos.lis",
       [](const std::string& path, int g) { WriteListFile(path, ListLines(g)); }, ListGeneration},
      {"layout", "7.ini", WriteLayout, LayoutGeneration},
      {"mark", "mark.png",
       [](const std::string& path, int g) { SavePng(path, GenerationPicture(160, 100, g, true)); },
       [](const std::string& path) { return PictureGeneration(path, 160, 100, true); }},
      {"wallpaper", "Pictaro.bmp",
       [](const std::string& path, int g) { SaveBmp24(path, GenerationPicture(320, 200, g, false)); },
       [](const std::string& path) { return PictureGeneration(path, 320, 200, false); }},
      {"linked_registry", "registry.reg",
       [](const std::string& path, int g) {
         RegistryFile(path).writeString(kPictaro, "Generation", RegistryPayload(g));
       },
       RegistryGeneration, true},
      {"linked_layout", "7.ini", WriteLayout, LayoutGeneration, true},
  };
  return kinds;
}

struct KillFigures {
  int kills = 0;
  int advanced = 0;      // kills after which the file held a newer generation than before
  int leftoverTemps = 0; // temporary files the killed writers left behind
  int tempsAfterWrite = 0; // of those, what one more finished write leaves
};

int CountTemporaries(const std::string& folder, const std::string& file) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(file + ".~", 0) == 0) ++count;
  }
  return count;
}

class CrashSafeWrites : public ::testing::TestWithParam<FileKind> {};

TEST_P(CrashSafeWrites, KilledWriterLeavesTheOldOrTheNewGeneration) {
  const FileKind& kind = GetParam();
  FaultFolder folder;
  const std::string path = folder.path() + kind.file;
  const std::string targetFolder = folder.path() + "dotfiles/";
  if (kind.linked) {
    std::filesystem::create_directory(targetFolder);
    std::filesystem::create_symlink(std::string("dotfiles/") + kind.file, path);
  }
  if (std::string(kind.name).ends_with("registry"))
    RegistryFile(path).writeString(kPictaro, "Keep", "kept");
  kind.write(path, 0);

  // The kill comes at a random moment within a few write times.
  const auto start = std::chrono::steady_clock::now();
  for (int g = 1; g <= 5; ++g) kind.write(path, g);
  const auto writeMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - start).count() / 5;
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delay(0, 3 * writeMicros + 300);

  KillFigures figures;
  int last = *kind.read(path);
  for (int kill = 0; kill < kKillsPerFile; ++kill) {
    // The delay counts from when the writer starts writing, not from the fork, whose cost
    // varies with the machine's load.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      close(ready[0]);
      if (write(ready[1], "w", 1) != 1) _exit(1);
      for (int g = last + 1;; ++g) kind.write(path, g);
    }
    close(ready[1]);
    char started = 0;
    ASSERT_EQ(read(ready[0], &started, 1), 1);
    close(ready[0]);
    usleep(static_cast<useconds_t>(delay(random)));
    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    ++figures.kills;

    std::optional<int> now;
    try {
      now = kind.read(path);
    } catch (const std::exception& error) {
      FAIL() << kind.name << ": after kill " << kill << " the file does not parse: " << error.what();
    }
    ASSERT_TRUE(now.has_value()) << kind.name << ": after kill " << kill << " the file holds no whole generation";
    ASSERT_GE(*now, last) << kind.name << ": after kill " << kill << " an older generation came back";
    if (*now > last) ++figures.advanced;
    last = *now;
  }
  const std::string written = kind.linked ? targetFolder : folder.path();
  figures.leftoverTemps = CountTemporaries(written, kind.file);
  kind.write(path, last + 1);
  figures.tempsAfterWrite = CountTemporaries(written, kind.file);
  if (kind.linked) {
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link was replaced by a file";
    EXPECT_EQ(kind.read(targetFolder + kind.file), last + 1);
    EXPECT_EQ(CountTemporaries(folder.path(), kind.file), 0) << "temporaries beside the link";
  }
  std::printf("[ figures  ] %s: %d kills survived, %d after a finished write, %d temporary files "
              "left (%d after one more write), %d generations written, one write ~%ld us\n",
              kind.name, figures.kills, figures.advanced, figures.leftoverTemps,
              figures.tempsAfterWrite, last, static_cast<long>(writeMicros));
  EXPECT_GT(figures.advanced, 0) << "no kill ever came after a finished write";
  EXPECT_EQ(figures.tempsAfterWrite, 0) << "a write left the killed writers' temporaries behind";
}

INSTANTIATE_TEST_SUITE_P(EveryFile, CrashSafeWrites, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

// Two processes each write 5 000 times (10 000 writes) into their own 100 values of one
// registry file. Before every write each checks that its previous write of that value is still
// there, so a write of the other process that swallowed one would be seen at once.
TEST(RegistryWritersAtOnce, TenThousandWritesLoseNone) {
  constexpr int kWritesEach = 5000;
  constexpr int kNames = 100;
  FaultFolder folder;
  const std::string path = folder.path() + "registry.reg";
  RegistryFile(path).createKey(kPictaro);
  pid_t writers[2];
  for (int p = 0; p < 2; ++p) {
    writers[p] = fork();
    ASSERT_GE(writers[p], 0);
    if (writers[p] == 0) {
      RegistryFile mine(path);
      int lost = 0;
      for (int i = 0; i < kWritesEach; ++i) {
        const std::string name = "P" + std::to_string(p) + "_" + std::to_string(i % kNames);
        const std::uint32_t expected = i < kNames ? 0xFFFFFFFFu : static_cast<std::uint32_t>(i - kNames);
        if (mine.readDword(kPictaro, name, 0xFFFFFFFFu) != expected) ++lost;
        mine.writeDword(kPictaro, name, static_cast<std::uint32_t>(i));
      }
      _exit(lost > 250 ? 250 : lost);
    }
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes lost while the other process wrote";
  }
  const RegistryFile file(path);
  for (int p = 0; p < 2; ++p)
    for (int n = 0; n < kNames; ++n)
      EXPECT_EQ(file.readDword(kPictaro, "P" + std::to_string(p) + "_" + std::to_string(n), 0),
                static_cast<std::uint32_t>(kWritesEach - kNames + n));
}

}  // namespace
}  // namespace pictaro
