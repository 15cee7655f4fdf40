// The imaging core on the album's hot paths: one slot rendered from a 24-megapixel photo, the
// album merged over a full-HD background, the soft shadow, and the Hermite stretch of a
// background to the screen.
// Peak memory of one path: run it alone under /usr/bin/time -v with --benchmark_filter (make the
// input first with a short run, so that the convert child is not counted).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/core/bitmap.h"
#include "model/core/file_io.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/layer.h"
#include "model/imaging/resample_hermite.h"
#include "model/imaging/soft_shadow.h"
#include "model/imaging/stack_layers.h"

namespace {

// 6000 x 4000 at quality 90, with the fine detail (about 8 MB) of a real photo.
const std::string& Photo24Mp() {
  static const std::string path = [] {
    const std::string file = "/tmp/pictaro-bench-24mp-q90.jpg";
    if (!pictaro::FileExists(file)) {
      const std::string command =
          "convert -size 1500x1000 -seed 1 plasma:fractal -resize 6000x4000 -attenuate 0.3 "
          "+noise Gaussian -quality 90 " + file + ".part && mv " + file + ".part " + file;
      if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + file);
    }
    return file;
  }();
  return path;
}

// A slot without frame: the program folder itself, with no definition file in it.
const std::string kNoFrame = "/tmp/pictaro-bench-no-frame/";

pictaro::Bitmap Picture(int w, int h) {
  pictaro::Bitmap bitmap(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t noise = ((x * 2654435761u) ^ (y * 40503u)) & 0x070707u;
      const std::uint32_t gradient = static_cast<std::uint32_t>((x / 8) | ((y / 5) << 8) |
                                                                (((x + y) / 12) << 16));
      bitmap.setPixel(x, y, (gradient + noise) & 0xFFFFFFu);
    }
  }
  return bitmap;
}

// An album as Corvana builds it: framed photos with shadows on a transparent ground. Here a
// grid of 300 x 225 opaque photos, each with a 28-pixel soft shadow band, covering about half.
pictaro::Bitmap Album(int w, int h) {
  pictaro::Bitmap album = Picture(w, h);
  album.ensureAlpha();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int cx = x % 360, cy = y % 270;
      std::uint8_t a = 0;
      if (cx < 300 && cy < 225) a = 255;
      else if (cx < 328 && cy < 253) a = static_cast<std::uint8_t>(120 - (cx + cy) % 110);
      album.alphaRow(y)[x] = a;
    }
  }
  return album;
}

void BM_RenderFramedPhoto24Mp(benchmark::State& state) {
  const std::string& photo = Photo24Mp();
  std::system(("mkdir -p " + kNoFrame).c_str());
  const bool shadow = state.range(0) != 0;
  for (auto _ : state) {
    pictaro::Bitmap dest;
    pictaro::RenderFramedPhoto(photo, kNoFrame, 300, 225, dest, shadow);
    if (dest.width() == 0) state.SkipWithError("nothing rendered");
    benchmark::DoNotOptimize(dest.data());
  }
}
BENCHMARK(BM_RenderFramedPhoto24Mp)->ArgName("shadow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Wallpaper composition: the album (capped at 127, so every overlap pixel takes the double
// formula) over an opaque screen-sized background. range(0) = album width, range(1) = height.
void BM_MergeAlbumOverBackground(benchmark::State& state) {
  pictaro::TQVMLayer background, album;
  background.Bitmap = Picture(1920, 1080);
  album.Bitmap = Album(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  album.Left = 1920 - album.Width() - 20;
  album.Top = 20;
  album.Transparency = 127;
  if (album.Width() == 1920) album.Left = album.Top = 0;
  pictaro::Bitmap dest;
  for (auto _ : state) {
    background.Merge(album, nullptr, dest, 0xFF0000, true);
    benchmark::DoNotOptimize(dest.data());
  }
}
BENCHMARK(BM_MergeAlbumOverBackground)
    ->Args({1100, 750})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

// Two full-HD layers, the upper one opaque and capped at 127: the worst case, every pixel blended.
void BM_MergeTwoFullHdBlended(benchmark::State& state) {
  pictaro::TQVMLayer lower, upper;
  lower.Bitmap = Picture(1920, 1080);
  upper.Bitmap = Picture(1920, 1080);
  upper.Transparency = 127;
  pictaro::Bitmap dest;
  for (auto _ : state) {
    lower.Merge(upper, nullptr, dest, 0xFF0000, true);
    benchmark::DoNotOptimize(dest.data());
  }
}
BENCHMARK(BM_MergeTwoFullHdBlended)->Unit(benchmark::kMillisecond);

void BM_SoftShadow(benchmark::State& state) {
  const pictaro::Bitmap photo = Picture(static_cast<int>(state.range(0)),
                                        static_cast<int>(state.range(1)));
  for (auto _ : state) {
    pictaro::Bitmap b = photo;
    pictaro::AddSoftShadow(b, 4.0, 4, 4);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_SoftShadow)->Args({200, 150})->Args({300, 225})->Unit(benchmark::kMicrosecond);

void BM_HermiteStretchToScreen(benchmark::State& state) {
  const pictaro::Bitmap wallpaper = Picture(1280, 800);
  for (auto _ : state) {
    pictaro::Bitmap b = wallpaper;
    pictaro::ResampleHermite(b, 1920, 1080);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_HermiteStretchToScreen)->Unit(benchmark::kMillisecond);

}  // namespace

// The album's slots stacked: 200 framed-photo-sized slots (300 x 225, some alpha), either close
// together (two columns) or spread over a 6000 x 3500 area (21 megapixels), as a hostile or
// careless layout may place them. range(0) = 1 for the spread layout.
void BM_StackSlots(benchmark::State& state) {
  const bool spread = state.range(0) != 0;
  std::vector<pictaro::TQVMLayer> slots(200);
  for (int i = 0; i < 200; ++i) {
    slots[i].Bitmap = Album(300, 225);
    slots[i].Left = spread ? (i * 2917) % 5700 : (i % 2) * 330;
    slots[i].Top = spread ? (i * 1361) % 3275 : (i / 2) * 255;
  }
  for (auto _ : state) {
    pictaro::TQVMLayer album = pictaro::StackLayers(slots, 0xFF0000);
    benchmark::DoNotOptimize(album.Bitmap.data());
  }
}
BENCHMARK(BM_StackSlots)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
