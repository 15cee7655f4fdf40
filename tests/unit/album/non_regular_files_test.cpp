// A FIFO, a device or a folder where a picture should be, in every role a picture plays in a
// composition: the photo, the placeholder, the frame image, its mask, its definition file and
// the background. Reading any of them could block for ever (a FIFO nobody writes), never end
// (/dev/zero) or fail oddly; the composition must finish at once, with at most a clear error
// naming the file. Each case runs in a child process under a watchdog, so that a hang fails the
// case instead of stopping the test run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "album_world.h"
#include "model/core/file_io.h"

namespace pictaro {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kWatchdogSeconds = 60;  // a hang, not a slow machine, trips it

struct Special {
  const char* name;
  void (*make)(const std::string& path);
};

const Special kSpecials[] = {
    {"fifo",
     [](const std::string& path) {
       if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path);
     }},
    {"device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
    {"folder", [](const std::string& path) { fs::create_directory(path); }},
};

// Where the special file goes; returns the background to compose over ("" for the desktop's).
struct Role {
  const char* name;
  std::function<std::string(testing::AlbumWorld&, const Special&)> place;
};

std::string Frames(testing::AlbumWorld& w) { return w.program() + "Frames/Classic/"; }

const Role kRoles[] = {
    {"photo",
     [](testing::AlbumWorld& w, const Special& special) {
       special.make(w.folder.path() + "photo.jpg");
       w.SetPhotos({w.folder.path() + "photo.jpg"});
       return std::string();
     }},
    {"placeholder",
     [](testing::AlbumWorld& w, const Special& special) {
       fs::remove(w.program() + "VarPhoto.JPG");
       special.make(w.program() + "VarPhoto.JPG");
       return std::string();
     }},
    {"frame",
     [](testing::AlbumWorld& w, const Special& special) {
       fs::remove(Frames(w) + "oak.png");
       special.make(Frames(w) + "oak.png");
       return std::string();
     }},
    {"mask",
     [](testing::AlbumWorld& w, const Special& special) {
       fs::remove(Frames(w) + "masks/oak.jpg");
       special.make(Frames(w) + "masks/oak.jpg");
       return std::string();
     }},
    {"frame_definition",
     [](testing::AlbumWorld& w, const Special& special) {
       fs::remove(Frames(w) + "oak.ini");
       special.make(Frames(w) + "oak.ini");
       return std::string();
     }},
    {"background",
     [](testing::AlbumWorld& w, const Special& special) {
       special.make(w.folder.path() + "background.png");
       return w.folder.path() + "background.png";
     }},
};

// Exit codes of the child.
constexpr int kFinished = 0;
constexpr int kErrorWithoutPath = 3;
constexpr int kOtherFailure = 4;

int ComposeWithSpecialFile(const Role& role, const Special& special) {
  try {
    testing::AlbumWorld w;
    const std::string data = std::string(PICTARO_SOURCE_DIR) + "/data/app/";
    fs::copy_file(data + "VarPhoto.JPG", w.program() + "VarPhoto.JPG");
    fs::create_directories(w.program() + "Frames");
    fs::copy(data + "Frames/Classic", Frames(w), fs::copy_options::recursive);
    w.SetLayout({{300, 20, 200, 150}}, 0, 0, "Frames/Classic/oak.png");
    const std::string background = role.place(w, special);
    for (const std::function<void()>& step :
         {std::function<void()>([&] { w.album->ComposeAlbum(); }),
          std::function<void()>([&] { w.album->ComposeWallpaper(background, 0); })}) {
      try {
        step();
      } catch (const std::exception& error) {
        // Refused: the message must say which file.
        const std::string message = error.what();
        if (message.find(w.folder.path()) == std::string::npos) {
          std::fprintf(stderr, "error without the file's path: %s\n", message.c_str());
          return kErrorWithoutPath;
        }
      }
    }
    return kFinished;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "set-up failed: %s\n", error.what());
    return kOtherFailure;
  }
}

TEST(SpecialFiles, CompositionFinishesWhateverStandsWhereAPictureShould) {
  for (const Role& role : kRoles) {
    for (const Special& special : kSpecials) {
      SCOPED_TRACE(std::string(special.name) + " as the " + role.name);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::alarm(kWatchdogSeconds);  // the default action of SIGALRM ends the child
        ::_exit(ComposeWithSpecialFile(role, special));
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      if (WIFSIGNALED(status)) {
        if (WTERMSIG(status) == SIGALRM) ADD_FAILURE() << "hung";
        else ADD_FAILURE() << "crashed with signal " << WTERMSIG(status);
        continue;
      }
      EXPECT_EQ(WEXITSTATUS(status), kFinished);
    }
  }
}

}  // namespace
}  // namespace pictaro
