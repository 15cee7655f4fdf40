// Layout files at the size of a large layout (50 slots, ~250 keys): a whole save inside one
// IniFile::Batch (one durable write), the same save key by key (one durable write each), and
// reading every slot back as Corvana does when it composes the album.
// The files live in $PICTARO_BENCH_DIR (default /tmp): the fsync cost depends on its disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "model/settings/albums.h"
#include "model/settings/layers_info.h"

namespace pictaro {
namespace {

constexpr int kSlots = 50;

std::string BenchFile(const char* name) {
  const char* dir = std::getenv("PICTARO_BENCH_DIR");
  return std::string(dir ? dir : "/tmp") + "/pictaro_bench_" + std::to_string(::getpid()) + "_" +
         name;
}

void WriteSlots(TLayersInfo& info) {
  info.SetLayersCount(kSlots);
  info.SetOffsetX(40);
  info.SetOffsetY(40);
  for (int i = 0; i < kSlots; ++i)
    info.WriteLayer(i, {100 + 10 * i, 5 * i, 160, 120}, "Frames/Wood/oak.png");
}

void BM_LayoutSaveInOneBatch(benchmark::State& state) {
  const std::string path = BenchFile("batched.ini");
  TLayersInfo info(path);
  for (auto _ : state) {
    IniFile::Batch save = info.BeginSave();
    WriteSlots(info);
    save.commit();
  }
  ::unlink(path.c_str());
}
BENCHMARK(BM_LayoutSaveInOneBatch)->Unit(benchmark::kMillisecond);

void BM_LayoutSaveKeyByKey(benchmark::State& state) {
  const std::string path = BenchFile("unbatched.ini");
  TLayersInfo info(path);
  for (auto _ : state) WriteSlots(info);
  ::unlink(path.c_str());
}
BENCHMARK(BM_LayoutSaveKeyByKey)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LayoutReadAllSlots(benchmark::State& state) {
  const std::string path = BenchFile("read.ini");
  TLayersInfo info(path);
  {
    IniFile::Batch save = info.BeginSave();
    WriteSlots(info);
    save.commit();
  }
  const auto readAll = [&] {
    const int count = info.GetLayersCount();
    TRect rect;
    std::string fn;
    for (int i = 0; i < count; ++i) info.ReadLayer(i, rect, fn);
    benchmark::DoNotOptimize(rect);
  };
  const bool inBatch = state.range(0) != 0;
  for (auto _ : state) {
    if (inBatch) {
      IniFile::Batch snapshot = info.BeginRead();  // one file read
      readAll();
    } else {
      readAll();  // one file read per slot
    }
  }
  ::unlink(path.c_str());
}
BENCHMARK(BM_LayoutReadAllSlots)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AlbumsListAndNames(benchmark::State& state) {
  const std::string path = BenchFile("Albums.ini");
  {
    IniFile ini(path);
    IniFile::Batch save(ini);
    ini.writeInteger("main", "LastId", 101);
    for (int id = 2; id <= 101; ++id)
      ini.writeString(std::to_string(id), "Name", "Layout " + std::to_string(id));
    save.commit();
  }
  TAlbums albums(path);
  for (auto _ : state) {
    for (const std::string& id : albums.GetAlbumIds())
      benchmark::DoNotOptimize(albums.GetAlbumName(std::stoi(id)));
  }
  ::unlink(path.c_str());
}
BENCHMARK(BM_AlbumsListAndNames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pictaro

BENCHMARK_MAIN();
