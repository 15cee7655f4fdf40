// The photo library at the scale of a large collection: a scan of a folder of 100 000 pictures of
// which 50 000 are already used, and single draws from a pool of 100 000.
// The folder is made once under /tmp (or $PICTARO_BENCH_PHOTOS) and kept for later runs;
// bench/photos_scan_vs_find.sh compares the scan with `find DIR -maxdepth 1` on it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "desktop/library/list_file.h"
#include "desktop/library/photos_lib.h"

namespace pictaro {
namespace {

constexpr int kPhotoCount = 100000;

std::string PhotoFolder() {
  const char* env = std::getenv("PICTARO_BENCH_PHOTOS");
  return env ? env : "/tmp/pictaro_bench_photos";
}

std::string PhotoName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%06d.jpg", i);
  return name;
}

std::size_t EntryCount(const std::string& folder) {
  std::size_t count = 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
  }
  return count;
}

// The 100 000 empty pictures, made only when the folder does not hold them yet.
const std::string& EnsurePhotoFolder() {
  static const std::string folder = [] {
    const std::string path = PhotoFolder();
    if (EntryCount(path) != kPhotoCount) {
      std::filesystem::remove_all(path);
      std::filesystem::create_directories(path);
      for (int i = 0; i < kPhotoCount; ++i) {
        const int fd = ::open((path + "/" + PhotoName(i)).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) ::close(fd);
      }
    }
    return path;
  }();
  return folder;
}

// A program folder whose "dirs.lis" names the photo folder and whose "photosused.lis" holds every
// second photo, written in other letter case so that the used test has to fold.
std::string MakeProgramFolder(const std::string& name, bool with_used) {
  const std::string program = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::create_directories(program);
  const std::string& photos = EnsurePhotoFolder();
  WriteListFile(program + "/dirs.lis", {photos});
  std::vector<std::string> used;
  if (with_used) {
    for (int i = 0; i < kPhotoCount; i += 2) {
      char name_upper[32];
      std::snprintf(name_upper, sizeof name_upper, "img_%06d.JPG", i);
      used.push_back(photos + "/" + name_upper);
    }
  }
  WriteListFile(program + "/photosused.lis", used);
  WriteListFile(program + "/photos.lis", {});
  return program;
}

void BM_ScanPhotos100kHalfUsed(benchmark::State& state) {
  TPhotosLib lib(MakeProgramFolder("pictaro_bench_program_used", true));
  lib.LoadLists();
  for (auto _ : state) {
    lib.ScanPhotos();
    benchmark::DoNotOptimize(lib.PhotoCount());
  }
  state.counters["pool"] = static_cast<double>(lib.PhotoCount());
  state.counters["used"] = static_cast<double>(lib.PhotosUsed().size());
}
BENCHMARK(BM_ScanPhotos100kHalfUsed)->Unit(benchmark::kMillisecond)->UseRealTime();

// One NextPhoto on a pool of 100 000 (refilled, untimed, once it has lost 10 000 entries).
void BM_NextPhotoPool100k(benchmark::State& state) {
  const std::string program = MakeProgramFolder("pictaro_bench_program_fresh", false);
  auto fresh_library = [&] {
    auto lib = std::make_unique<TPhotosLib>(program);
    lib->LoadLists();
    lib->ScanPhotos();
    return lib;
  };
  auto lib = fresh_library();
  std::size_t min_pool = lib->PhotoCount();
  for (auto _ : state) {
    if (lib->PhotoCount() + 10000 <= kPhotoCount) {
      state.PauseTiming();
      lib = fresh_library();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(lib->NextPhoto());
    min_pool = std::min(min_pool, lib->PhotoCount());
  }
  state.counters["min_pool"] = static_cast<double>(min_pool);
}
BENCHMARK(BM_NextPhotoPool100k)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pictaro

BENCHMARK_MAIN();
